/*
 * Writes the second TBN titrator's lines. A blank position keeps the TBN-2min method, with
 * identifier BLANK and weight 1.0.
 */
#include "batches/Tbn2ImportFormat.h"

namespace ws::batches {

LineImportFormat::Entry Tbn2ImportFormat::blankEntry() const
{
    return {method(), QStringLiteral("BLANK"), QStringLiteral("1.0")};
}

// Eight commas after the identifier put the weight in column 11. The time stamp is unused.
QString Tbn2ImportFormat::line(const Entry& entry, qint16 position, const QDateTime&) const
{
    return entry.method + u',' + QString::number(position) + u',' + entry.identifier.trimmed()
        + QStringLiteral(",,,,,,,,") + entry.weight.trimmed() + QStringLiteral(",g");
}

} // namespace ws::batches
