// One Get_Recordset round trip on the SQLite ODBC driver: open a connection, run a query,
// read one row, close. Run with --benchmark_repetitions=N to get the median per call.
#include "db/OdbcConnectionFactory.h"
#include "db/dbModule.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void GetRecordsetRoundTrip(benchmark::State& state)
{
    QTemporaryDir folder;
    ws::core::Session session;
    ws::support::ScriptedDialogs dialogs;
    ws::db::OdbcConnectionFactory factory;
    ws::db::dbModule db(session, dialogs, factory);
    session.ConnectString =
        QStringLiteral("Driver=SQLite3;Database=%1;Timeout=1000").arg(folder.filePath(QStringLiteral("lab.db")));
    db.Exec_SQL(QStringLiteral("create table Rack(Rack_Id integer, Holder text)"), true);
    db.Exec_SQL(QStringLiteral("insert into Rack values(12, 'SCALE')"), true);

    const QString query = QStringLiteral("select Rack_Id, Holder from Rack where Rack_Id = 12");
    if (db.Get_Recordset(query, true).text(QStringLiteral("Holder")) != QStringLiteral("SCALE")) {
        state.SkipWithError("the test row could not be read back");
        return;
    }
    for (auto _ : state) {
        ws::db::Recordset rs = db.Get_Recordset(query, true);
        benchmark::DoNotOptimize(rs.text(QStringLiteral("Holder")));
        rs.close();
    }
}

} // namespace

BENCHMARK(GetRecordsetRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
