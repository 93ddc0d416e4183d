/*
 * Maps an instrument code to the import format that writes its file. It looks the code up in the
 * instrument catalogue and picks the format class by the kind of import file the catalogue records
 * for that instrument.
 */
#include "batches/ImportFormat.h"

#include "batches/KfImportFormat.h"
#include "batches/TanImportFormat.h"
#include "batches/Tbn2ImportFormat.h"
#include "batches/TbnRecordFormat.h"
#include "instruments/Catalogue.h"

namespace ws::batches {

std::unique_ptr<ImportFormat> ImportFormat::forInstrument(const QString& instrumentId)
{
    const instruments::Instrument* instrument = instruments::Catalogue::forCode(instrumentId);
    // The code exactly as the batch record holds it.
    if (!instrument || instrument->code != instrumentId)
        return nullptr;
    switch (instrument->importFile) {
    case instruments::Instrument::ImportFile::TanLines:
        return std::make_unique<TanImportFormat>();
    case instruments::Instrument::ImportFile::TbnRecords:
        return std::make_unique<TbnRecordFormat>();
    case instruments::Instrument::ImportFile::Tbn2Lines:
        return std::make_unique<Tbn2ImportFormat>();
    case instruments::Instrument::ImportFile::KfLines:
        return std::make_unique<KfImportFormat>();
    }
    // An import-file kind that none of the cases names ends here, so that instrument has no format
    // and the caller gets null.
    return nullptr;
}

} // namespace ws::batches
