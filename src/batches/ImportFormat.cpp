#include "batches/ImportFormat.h"

#include "batches/KfImportFormat.h"
#include "batches/TanImportFormat.h"
#include "batches/Tbn2ImportFormat.h"
#include "batches/TbnRecordFormat.h"

namespace ws::batches {

std::unique_ptr<ImportFormat> ImportFormat::forInstrument(const QString& instrumentId)
{
    if (instrumentId == TanImportFormat::Code)
        return std::make_unique<TanImportFormat>();
    if (instrumentId == TbnRecordFormat::Code)
        return std::make_unique<TbnRecordFormat>();
    if (instrumentId == Tbn2ImportFormat::Code)
        return std::make_unique<Tbn2ImportFormat>();
    if (instrumentId == KfImportFormat::Code)
        return std::make_unique<KfImportFormat>();
    return nullptr;
}

} // namespace ws::batches
