#include "batches/TanImportFormat.h"

namespace ws::batches {

QString TanImportFormat::line(const Entry& entry, qint16 position, const QDateTime& now) const
{
    // Month/day/year without separators, then the 24-hour time: 3 Dec 2026 14:05 is 1232026-1405.
    const QString stamp = now.toString(QStringLiteral("Mdyyyy-HHmm"));
    return entry.method + u',' + stamp + u',' + entry.identifier.trimmed() + u','
        + QString::number(position) + u',' + entry.weight.trimmed() + u','
        + QStringLiteral(",,,,,,,");
}

} // namespace ws::batches
