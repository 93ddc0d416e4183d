// Latency of the station's busiest statements on the embedded laboratory database, each run the
// way a station runs it: a connection made and opened, the statement executed, every row read.
// Measured on the demo laboratory and on a large one (10,000 racks, 200,000 samples).

#include "labdb/DemoLaboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/StationConnectionFactory.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using ws::labdb::DemoLaboratory;
using ws::labdb::StationConnectionFactory;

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
    const QString list = QStringLiteral("',") + QStringList(57, QStringLiteral("00104001")).join(u',') + ",,'";
    const ws::labdb::ExecutionResult saved = db->execute(
        "exec labrack.dbo.set_batch_samples    @batch_id = null, @batch_name = null, @sample_id = " + list
        + ", @sample_type = " + QString(list).replace(QStringLiteral("00104001"), QStringLiteral("SAMPLE"))
        + ", @weight = " + list + ", @emp_num = " + list
        + ", @instrument_id = 'TI005', @test_group = 'TAN Auto', @lab_code = 'VELMOR'");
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
    const QString sql = QStringLiteral("exec labrack.dbo.outstanding_rackTests @rack_desc = 'VEL-KF-0001', "
                                       "@test_group = 'KF', @weight_required = 1, @showWeighed = 0 ");
    for (auto _ : state)
        runStatement(factory, lab.connect, sql);
}

// The two weight updates of one save, on the 24 samples of the KF rack in turn.
QString resultUpdate(int i)
{
    return QStringLiteral("update lab.dbo.testgroup_kf set    weight =  '1.%1' ,        emp_num = 1001 "
                          "where  lab_id = %2 and    run_no = 1 and    date_completed is null ")
        .arg(i % 90 + 10)
        .arg(5005 + i % 15);
}

QString trackingUpdate(int i)
{
    return QStringLiteral("update lab.dbo.lab_tracking set    weight =  '1.%1'  where  lab_id = %2 "
                          "and    test_group = 'KF' and    status = 'READY' and    isNumeric(weight) = 0 ")
        .arg(i % 90 + 10)
        .arg(5005 + i % 15);
}

void weightUpdate(benchmark::State& state, bool large, QString (*statement)(int))
{
    const Laboratory& lab = laboratory(large);
    StationConnectionFactory factory;
    int i = 0;
    for (auto _ : state)
        runStatement(factory, lab.connect, statement(i++));
}

void saveBatch57(benchmark::State& state, bool large)
{
    const Laboratory& lab = laboratory(large);
    StationConnectionFactory factory;
    QStringList ids;
    QStringList types;
    QStringList weights;
    QStringList emps;
    for (int p = 1; p <= 57; ++p) {
        ids.append(QStringLiteral("%1").arg(104000 + p % 16 + 1, 8, 10, QLatin1Char('0')));
        types.append(QStringLiteral("SAMPLE"));
        weights.append(QStringLiteral("5.%1").arg(1000 + p));
        emps.append(QStringLiteral("1001"));
    }
    const auto list = [](const QStringList& values) { return "'," + values.join(u',') + ",,'"; };
    const QString sql = "exec labrack.dbo.set_batch_samples    @batch_id = " + lab.batchId + ", @batch_name = null, "
        + "@sample_id = " + list(ids) + ", @sample_type = " + list(types) + ", @weight = " + list(weights)
        + ", @emp_num = " + list(emps) + ", @instrument_id = 'TI005', @test_group = 'TAN Auto', @lab_code = 'VELMOR'";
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
        add("weight_update_result_table", [large](benchmark::State& s) { weightUpdate(s, large, resultUpdate); });
        add("weight_update_tracking", [large](benchmark::State& s) { weightUpdate(s, large, trackingUpdate); });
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
