// Latency of the station's busiest statements on the embedded laboratory database, each run the
// way a station runs it: a connection made and opened, the statement executed, every row read.
// The statements are those the records build. Measured on the demo laboratory and on a large one
// (10,000 racks, 200,000 samples).

#include "batches/Batch.h"
#include "core/Laboratory.h"
#include "labdb/DemoLaboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/StationConnectionFactory.h"
#include "platform/SystemClock.h"
#include "racks/Rack.h"
#include "results/Weights.h"
#include "support/ScriptedDb.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using ws::labdb::DemoLaboratory;
using ws::labdb::StationConnectionFactory;
using ws::support::ScriptedDb;

// The TAN batch of 57 positions as the batch record saves it; a null id creates the batch.
QString saveBatchStatement(const QVariant& batchId)
{
    return ScriptedDb::sentBy([&](ScriptedDb& s) {
               ws::batches::Batch batch(s.db, s.session, s.dialogs, [] { return qint16(1001); });
               for (int p = 1; p <= 57; ++p)
                   batch.Add_New_Batch_Sample(batchId, p, QStringLiteral("%1").arg(104000 + p % 16 + 1, 8, 10, QLatin1Char('0')),
                                              QStringLiteral("SAMPLE"), QStringLiteral("5.%1").arg(1000 + p), QVariant(),
                                              QVariant(), QVariant(), QVariant(), 1001);
               batch.Save_Batch(batchId, QVariant(), QStringLiteral("TI005"), QStringLiteral("TAN Auto"));
           })
        .value(0);
}

struct Laboratory {
    QString connect;
    QString batchId; // a TAN batch of 57 positions to save again and again
};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

Laboratory make(const QString& name, bool large)
{
    const QString path = folder().filePath(name);
    QString reason;
    std::unique_ptr<ws::labdb::LabDatabase> db = DemoLaboratory::create(path, folder().path(), &reason);
    if (!db)
        qFatal("cannot create %s: %s", qPrintable(path), qPrintable(reason));
    if (large)
        DemoLaboratory::addLarge(*db, 10000, 200000);
    const ws::labdb::ExecutionResult saved = db->execute(saveBatchStatement(QVariant()));
    return Laboratory{"Embedded=" + path + ";", saved.table.value(0, "BATCH_ID").toString()};
}

const Laboratory& laboratory(bool large)
{
    static const Laboratory demo = make(QStringLiteral("demo.db"), false);
    if (!large)
        return demo;
    static const Laboratory big = make(QStringLiteral("large.db"), true);
    return big;
}

// Runs one statement as a station does and reads all its rows.
void runStatement(StationConnectionFactory& factory, const QString& connect, const QString& sql)
{
    std::unique_ptr<ws::db::Connection> connection = factory.create(connect);
    if (!connection->open(connect, 20, 300))
        qFatal("open failed");
    std::unique_ptr<ws::db::Cursor> cursor = connection->execute(sql);
    if (!cursor || !connection->errors().isEmpty())
        qFatal("statement failed: %s", qPrintable(sql));
    int rows = 0;
    while (cursor->fetch())
        benchmark::DoNotOptimize(cursor->value(0)), ++rows;
    benchmark::DoNotOptimize(rows);
}

void rackLoad(benchmark::State& state, bool large)
{
    const Laboratory& lab = laboratory(large);
    StationConnectionFactory factory;
    const QString sql = ScriptedDb::sentBy([](ScriptedDb& s) {
                            ws::platform::SystemClock clock;
                            const ws::results::Operator station{QStringLiteral("SCALE"), 1001, ws::core::LabCode, {}};
                            ws::racks::Rack(s.db, s.session, s.dialogs, clock, station)
                                .Rack_Load(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"));
                        })
                            .value(0);
    for (auto _ : state)
        runStatement(factory, lab.connect, sql);
}

// The two weight updates of one save (the result table's, then the tracking row's), on the
// samples of the KF rack in turn.
QList<QStringList> weightSaves()
{
    QList<QStringList> saves;
    for (int i = 0; i < 90; ++i) {
        saves.append(ScriptedDb::sentBy([i](ScriptedDb& s) {
            s.session.Curr_TestGroup = QStringLiteral("KF");
            ws::results::Weights rec(s.db, s.session, s.dialogs);
            rec.setLab_Id(QString::number(5005 + i % 15));
            rec.setRun_no(1);
            rec.Weight_Assigned(QStringLiteral("1.%1").arg(i % 90 + 10));
            rec.Save_Weight(1001);
        }));
    }
    return saves;
}

void weightUpdate(benchmark::State& state, bool large, int which)
{
    const Laboratory& lab = laboratory(large);
    StationConnectionFactory factory;
    const QList<QStringList> saves = weightSaves();
    int i = 0;
    for (auto _ : state)
        runStatement(factory, lab.connect, saves.at(i++ % saves.size()).value(which));
}

void saveBatch57(benchmark::State& state, bool large)
{
    const Laboratory& lab = laboratory(large);
    StationConnectionFactory factory;
    const QString sql = saveBatchStatement(lab.batchId);
    for (auto _ : state)
        runStatement(factory, lab.connect, sql);
}

void registerAll()
{
    for (const bool large : {false, true}) {
        const std::string where = large ? "/large" : "/demo";
        const auto add = [&](const std::string& name, auto&& body) {
            benchmark::RegisterBenchmark((name + where).c_str(), body)
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        };
        add("rack_load_24_positions", [large](benchmark::State& s) { rackLoad(s, large); });
        add("weight_update_result_table", [large](benchmark::State& s) { weightUpdate(s, large, 0); });
        add("weight_update_tracking", [large](benchmark::State& s) { weightUpdate(s, large, 1); });
        add("set_batch_samples_57_positions", [large](benchmark::State& s) { saveBatch57(s, large); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
