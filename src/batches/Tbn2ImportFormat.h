#pragma once

#include "batches/LineImportFormat.h"
#include "instruments/Catalogue.h"

namespace ws::batches {

// The second TBN titrator's ".csv" file: method "TBN-2min", position, identifier, the weight in
// column 11 and the unit in column 12.
class Tbn2ImportFormat : public LineImportFormat {
public:
    Tbn2ImportFormat() : LineImportFormat(instruments::Catalogue::Tbn2()) {}

protected:
    QString extension() const override { return QStringLiteral(".csv"); }
    QString method() const override { return QStringLiteral("TBN-2min"); }
    Entry blankEntry() const override;
    QString line(const Entry& entry, qint16 position, const QDateTime& now) const override;
};

} // namespace ws::batches
