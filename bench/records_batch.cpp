// Save_Batch of a 57-position TAN batch end to end: the position lists, the statement through
// dbModule, a fresh embedded connection, the procedure writing every position in the laboratory
// file, and the answer read back. The first save creates the batch; the measured saves update it,
// as the weighing form does after every weighing. The figure reported is the median of the
// repetitions.
#include "batches/Batch.h"
#include "support/DemoLab.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Positions = 57;

void fillTanBatch(ws::batches::Batch& batch)
{
    for (int p = 1; p <= Positions; ++p) {
        const bool standard = p == 1 || p == Positions;
        const QString id = standard ? QStringLiteral("PCS480")
                                    : QStringLiteral("%1").arg(104100 + p, 8, 10, QLatin1Char('0'));
        batch.Add_New_Batch_Sample(QVariant(), p, id,
                                   standard ? QStringLiteral("STANDARD") : QStringLiteral("SAMPLE"),
                                   QStringLiteral("5.%1").arg(1000 + p), QVariant(), QVariant(),
                                   QVariant(), QVariant(), 1001);
    }
}

void SaveBatch57Positions(benchmark::State& state)
{
    ws::support::DemoLab demo;
    if (!demo.open()) {
        state.SkipWithError(qPrintable(demo.reason));
        return;
    }
    ws::batches::Batch batch(demo.db, demo.session, demo.dialogs, [] { return qint16(1001); });
    const QString instrument = QStringLiteral("TI005");
    const QString group = QStringLiteral("TAN Auto");

    fillTanBatch(batch);
    if (!batch.Save_Batch(QVariant(), QVariant(), instrument, group) || !demo.dialogs.alerts.isEmpty()) {
        state.SkipWithError("the demo laboratory did not take the 57-position batch");
        return;
    }
    const QVariant id = batch.Batch_Id();
    const QString name = batch.Batch_Name();
    for (auto _ : state) {
        const bool saved = batch.Save_Batch(id, name, instrument, group);
        benchmark::DoNotOptimize(saved);
    }
    if (!demo.dialogs.alerts.isEmpty())
        state.SkipWithError("a save was refused");
}

} // namespace

BENCHMARK(SaveBatch57Positions)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
