#pragma once

#include "batches/LineImportFormat.h"
#include "instruments/Catalogue.h"

namespace ws::batches {

// The Karl Fischer coulometer's ".csv" file: method, position, identifier, "155", the weight in
// column 11 and the unit in column 12; a blank position is the blank-value method.
class KfImportFormat : public LineImportFormat {
public:
    KfImportFormat() : LineImportFormat(instruments::Catalogue::Kf()) {}

protected:
    QString extension() const override { return QStringLiteral(".csv"); }
    QString method() const override { return QStringLiteral("774 - Coulometer - water content"); }
    Entry blankEntry() const override;
    QString line(const Entry& entry, qint16 position, const QDateTime& now) const override;
};

} // namespace ws::batches
