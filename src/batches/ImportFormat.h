#pragma once

#include "batches/ImportContent.h"
#include "batches/Samples.h"
#include "instruments/Instrument.h"

#include <QList>

#include <memory>

namespace ws::platform { class Clock; }

namespace ws::batches {

// The import file one instrument's software reads, made from a batch's positions.
class ImportFormat {
public:
    explicit ImportFormat(const instruments::Instrument& facts) : facts(facts) {}
    virtual ~ImportFormat() = default;

    // The instrument code, e.g. "TI006".
    QString Instrument() const { return facts.code; }
    // The test group whose export folder the database keeps for the instrument.
    QString Test_Group() const { return facts.testGroup; }
    // True when the file goes to the TBN export share of the site file instead.
    bool onTbnShare() const { return facts.onTbnShare; }

    // The file for these positions (in collection order). batchName names the file when the
    // batch holds no sample to name it after.
    virtual ImportContent compose(const QList<Samples>& positions, const QString& batchName,
                                  const platform::Clock& clock) const = 0;

    // The format of an instrument ("TI002", "TI003", "TI005", "TI006"); null for any other.
    static std::unique_ptr<ImportFormat> forInstrument(const QString& instrumentId);

private:
    const instruments::Instrument& facts;
};

} // namespace ws::batches
