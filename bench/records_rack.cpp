// Rack_Load of the demo's 24-position rack end to end: the statement through dbModule, a fresh
// embedded connection, the procedure in the laboratory file, and the positions with their weight
// records. The figure reported is the median of the repetitions.
#include "core/Laboratory.h"
#include "racks/Rack.h"
#include "support/DemoLab.h"

#include <benchmark/benchmark.h>

namespace {

void RackLoad24Positions(benchmark::State& state)
{
    ws::support::DemoLab demo;
    if (!demo.open()) {
        state.SkipWithError(qPrintable(demo.reason));
        return;
    }
    const ws::results::Operator station{QStringLiteral("SCALE"), 1001, ws::core::LabCode, {}};
    ws::racks::Rack rack(demo.db, demo.session, demo.dialogs, *demo.clock, station);

    rack.Rack_Load(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"));
    if (rack.Pos().size() != 24 || !demo.dialogs.alerts.isEmpty()) {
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
