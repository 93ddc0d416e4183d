#pragma once

#include "batches/Batch.h"
#include "weighing/VerificationRecord.h"
#include "core/Session.h"
#include "db/dbModule.h"
#include "overview/CollectedMessages.h"
#include "overview/LaboratoryState.h"
#include "racks/Rack.h"
#include "results/Operator.h"

#include <QSet>

namespace ws::platform { class Clock; }

namespace ws::overview {

// Reads the laboratory database for the overview through the station's own records and the
// statements they send, as a weighing station would ("SCALE"): the counts of the test groups,
// their priorities and waiting racks, their open batches, and whether each balance was verified
// today. Nothing is written. One more query, of an optional view, gives every rack held with
// its time; without the view the racks held are those with waiting samples.
class LaboratoryReader {
public:
    // The optional view and what the page asks of it.
    static const QString HoldsView;
    static const QString HoldsQuery;

    LaboratoryReader(const QString& connectString, db::ConnectionFactory& connections, const platform::Clock& clock);

    LaboratoryState read(const QStringList& instruments);

private:
    // False when the database did not answer the first question: the rest is not asked.
    bool readWaiting(LaboratoryState& state);
    void readGroup(LaboratoryState::Waiting& group, LaboratoryState& state, QSet<QString>& held);
    void readHolds(LaboratoryState& state);
    void readBatches(LaboratoryState& state);
    void readChecks(const QStringList& instruments, LaboratoryState& state);
    // The messages the database left for a part that could not be read become a problem.
    void note(LaboratoryState& state, const QString& part);

    const platform::Clock& clock;
    core::Session session;
    CollectedMessages messages;
    db::dbModule db;
    results::Operator station;
    racks::Rack rack;
    batches::Batch batch;
    weighing::VerificationRecord checks;
};

} // namespace ws::overview
