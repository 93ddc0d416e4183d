/*
 * Empties a batch position back to "" texts, and tells whether its weight parses as a finite
 * number.
 */
#include "batches/Samples.h"

#include <cmath>

namespace ws::batches {

void Samples::Reset_Values()
{
    const QVariant empty = QStringLiteral("");
    sampleId = empty;
    batchId = empty;
    weight = empty;
    sampleType.clear();
    empNum = empty;
    extra.clear();
    extra1.clear();
    detailId = empty;
    runNo = empty;
    priority.clear();
    kv40Actual = empty;
    kv40Fluid = empty;
}

bool Samples::isWeighed() const
{
    bool ok = false;
    // A null weight leaves ok false, so it is not weighed. " 2.5 " is trimmed and parses as 2.5.
    const double number = weight.isNull() ? 0.0 : weight.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(number);
}

} // namespace ws::batches
