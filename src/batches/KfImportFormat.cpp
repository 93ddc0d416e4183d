/*
 * Writes the Karl Fischer coulometer's lines. A blank position writes the blank-value method with
 * identifier BLANK and weight 1.0.
 */
#include "batches/KfImportFormat.h"

namespace ws::batches {

LineImportFormat::Entry KfImportFormat::blankEntry() const
{
    return {QStringLiteral("774 - Coulometer - blank value"), QStringLiteral("BLANK"),
            QStringLiteral("1.0")};
}

// The time stamp is not used. The three leading columns, "155" and six empty columns put the
// weight in column 11.
QString KfImportFormat::line(const Entry& entry, qint16 position, const QDateTime&) const
{
    return entry.method + u',' + QString::number(position) + u',' + entry.identifier.trimmed()
        + QStringLiteral(",155,,,,,,,") + entry.weight.trimmed() + QStringLiteral(",g");
}

} // namespace ws::batches
