#pragma once

#include "batches/ImportFormat.h"
#include "instruments/Catalogue.h"

namespace ws::batches {

// The first TBN titrator's ".SSD" record file on the TBN export share: a header record, a
// sample-set record with the number of weighed positions, and one weight record per weighed
// position carrying its index in the batch.
class TbnRecordFormat : public ImportFormat {
public:
    TbnRecordFormat() : ImportFormat(instruments::Catalogue::Tbn()) {}

    ImportContent compose(const QList<Samples>& positions, const QString& batchName,
                          const platform::Clock& clock) const override;
};

} // namespace ws::batches
