// Get_Recordset round trips and a 24-position Rack_Load on the demo laboratory, embedded and
// through unixODBC + FreeTDS to `labdb serve` on loopback. Every call opens its own connection,
// as the station does; with --pooling the driver manager keeps them (odbcinst.ini Pooling=Yes,
// CPTimeout), as a site can configure it. The figures reported are medians of the repetitions.
#include "core/Laboratory.h"
#include "racks/Rack.h"
#include "support/DemoLab.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

bool pooling = false;

// The demo laboratory, embedded or served. Pooling is set per named driver, so the pooled run
// names it.
bool open(ws::support::DemoLab& station, bool served)
{
    if (!station.open(served ? ws::support::Backend::FreeTds : ws::support::Backend::Embedded))
        return false;
    if (served && pooling)
        station.session.ConnectString = station.served->connectString(
            QStringLiteral("station"), station.served->password(), QStringLiteral("FreeTDS"));
    return true;
}

void GetRecordsetRoundTrip(benchmark::State& state)
{
    ws::support::DemoLab station;
    if (!open(station, state.range(0) != 0)) {
        state.SkipWithError(qPrintable(station.reason));
        return;
    }
    const QString query = QStringLiteral("select doc_id, doc_type from sop.dbo.documents where doc_id = 'LWI-0104'");
    if (station.db.Get_Recordset(query, true).text(QStringLiteral("doc_type")) != QStringLiteral("doc")) {
        state.SkipWithError("the demo document could not be read");
        return;
    }
    for (auto _ : state) {
        ws::db::Recordset rs = station.db.Get_Recordset(query, true);
        benchmark::DoNotOptimize(rs.text(QStringLiteral("doc_type")));
        rs.close();
    }
}

void RackLoad24Positions(benchmark::State& state)
{
    ws::support::DemoLab station;
    if (!open(station, state.range(0) != 0)) {
        state.SkipWithError(qPrintable(station.reason));
        return;
    }
    const ws::results::Operator scale{QStringLiteral("SCALE"), 1001, ws::core::LabCode, {}};
    ws::racks::Rack rack(station.db, station.session, station.dialogs, *station.clock, scale);
    rack.Rack_Load(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"));
    if (rack.Pos().size() != 24 || !station.dialogs.alerts.isEmpty()) {
        state.SkipWithError("the demo rack did not load with 24 positions");
        return;
    }
    for (auto _ : state) {
        rack.Rack_Load(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"));
        benchmark::DoNotOptimize(rack.Pos().size());
    }
}

// A driver manager set-up of this run only: FreeTDS by name, pooled or not.
bool configureDriverManager(const QTemporaryDir& folder)
{
    QFile ini(folder.filePath(QStringLiteral("odbcinst.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write(QStringLiteral("[ODBC]\nPooling=%1\n\n[FreeTDS]\nDriver=%2\nCPTimeout=%3\n")
                  .arg(pooling ? QStringLiteral("Yes") : QStringLiteral("No"), QStringLiteral(WS_TDSODBC),
                       pooling ? QStringLiteral("120") : QStringLiteral("0"))
                  .toUtf8());
    ini.close();
    qputenv("ODBCSYSINI", folder.path().toLocal8Bit());
    qputenv("ODBCINSTINI", "odbcinst.ini");
    return true;
}

} // namespace

BENCHMARK(GetRecordsetRoundTrip)
    ->ArgName("freetds")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(RackLoad24Positions)
    ->ArgName("freetds")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pooling") == 0)
            pooling = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    const QTemporaryDir folder;
    if (!configureDriverManager(folder))
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
