#include "batches/Samples.h"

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

} // namespace ws::batches
