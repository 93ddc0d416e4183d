// Rack_Load of the demo's 24-position rack end to end: the statement through dbModule, a fresh
// embedded connection, the procedure in the laboratory file, and the positions with their weight
// records. The figure reported is the median of the repetitions.
#include "db/dbModule.h"
#include "labdb/DemoLaboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/StationConnectionFactory.h"
#include "platform/SystemClock.h"
#include "racks/Rack.h"
#include "shell/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void RackLoad24Positions(benchmark::State& state)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("lab.db"));
    QString reason;
    if (!ws::labdb::DemoLaboratory::create(path, home.path(), &reason)) {
        state.SkipWithError(qPrintable(reason));
        return;
    }
    ws::shell::Session session;
    session.ConnectString = QStringLiteral("Embedded=") + path;
    ws::shell::ScriptedDialogs dialogs;
    ws::labdb::StationConnectionFactory factory;
    ws::db::dbModule db(session, dialogs, factory);
    ws::platform::SystemClock clock;
    const ws::results::Operator station{QStringLiteral("SCALE"), 1001, QStringLiteral("VELMOR"), {}};
    ws::racks::Rack rack(db, session, dialogs, clock, station);

    rack.Rack_Load(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"));
    if (rack.Pos().size() != 24 || !dialogs.alerts.isEmpty()) {
        state.SkipWithError("the demo rack did not load with 24 positions");
        return;
    }
    for (auto _ : state) {
        rack.Rack_Load(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"));
        benchmark::DoNotOptimize(rack.Pos().size());
    }
}

} // namespace

BENCHMARK(RackLoad24Positions)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
