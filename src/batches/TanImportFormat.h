#pragma once

#include "batches/LineImportFormat.h"
#include "instruments/Catalogue.h"

namespace ws::batches {

// The TAN titrator's ".txt" file: method, time stamp, identifier, position, weight and eight
// empty columns per line. Blank positions write no line.
class TanImportFormat : public LineImportFormat {
public:
    TanImportFormat() : LineImportFormat(instruments::Catalogue::Tan()) {}

protected:
    QString extension() const override { return QStringLiteral(".txt"); }
    QString method() const override { return QStringLiteral("TAN-ALG"); }
    Entry blankEntry() const override { return {}; }
    QString line(const Entry& entry, qint16 position, const QDateTime& now) const override;
};

} // namespace ws::batches
