#pragma once

#include "batches/LineImportFormat.h"

namespace ws::batches {

// The TAN titrator's ".txt" file: method, time stamp, identifier, position, weight and eight
// empty columns per line. Blank positions write no line.
class TanImportFormat : public LineImportFormat {
public:
    static constexpr QLatin1String Code{"TI005"};

    QString Instrument() const override { return Code; }
    QString Test_Group() const override { return QStringLiteral("TAN Auto"); }

protected:
    QString extension() const override { return QStringLiteral(".txt"); }
    QString method() const override { return QStringLiteral("TAN-ALG"); }
    Entry blankEntry() const override { return {}; }
    QString line(const Entry& entry, qint16 position, const QDateTime& now) const override;
};

} // namespace ws::batches
