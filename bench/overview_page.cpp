// The supervisor's overview on a large laboratory: the demo plus 10,000 racks and 200,000
// samples, and 10 stations' journals of a full day (06:00 to 18:00, a weighing every 30 s).
//
// PageRequest: one HTTP request for the page, answered while the journals and the database are
// read again and again on their threads (every second, the page's shortest refresh): its median,
// p99 and slowest time are reported as counters. The reading rounds are measured on their own:
// the journals read in full (the first time, and every 30th round as a check of the whole file),
// a round that finds them as they were, and one round of questions to the laboratory database.

#include "labdb/DemoLaboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/StationConnectionFactory.h"
#include "overview/JournalFolders.h"
#include "overview/LaboratoryReader.h"
#include "overview/OverviewServer.h"
#include "platform/SystemClock.h"
#include "support/StationJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace ws;

constexpr int Stations = 10;

QTemporaryDir& folder()
{
    // Journals on a memory file system where there is one: the journal syncs every line.
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/ws-overview-bench-XXXXXX")
                                                        : QDir::tempPath() + QStringLiteral("/ws-overview-bench-XXXXXX"));
    return dir;
}

QString journalsFolder()
{
    return folder().filePath(QStringLiteral("journals"));
}

// A station's day: log in at 06:00, verify, then racks of 20 samples weighed 30 s apart (one in
// 25 refused), a lunch asleep, until 18:00.
void stationDay(int number, const QDate& day)
{
    const QString name = QStringLiteral("scale-%1").arg(number + 1, 2, 10, QLatin1Char('0'));
    const QString folderOf = QDir(journalsFolder()).filePath(name);
    QDir().mkpath(folderOf);
    support::StationJournal station(folderOf, name, QStringLiteral("BAL%1").arg(number + 1, 2, 10, QLatin1Char('0')),
                                    QDateTime(day, QTime(6, 0)));
    station.login(QString::number(1001 + number % 2), number % 2 ? "Ben Titrator" : "Ann Weigher");
    station.verify({"2.0010", "10.0020", "99.9950"}, true);
    const char* groups[] = {"KF", "TBN", "TAN Auto", "TAN Man", "SPECGRAVITY"};
    int weighed = 0;
    for (int rack = 0; station.clock.now().time() < QTime(18, 0); ++rack) {
        station.takeRack(QStringLiteral("L-%1-%2").arg(number).arg(rack), groups[(number + rack) % 5]);
        for (int i = 0; i < 20; ++i, ++weighed) {
            station.clock.advanceMs(30000);
            station.weigh(weighed % 25 == 24 ? "refused" : "saved");
        }
        station.giveRackBack();
        if (station.clock.now().time() > QTime(12, 0) && station.clock.now().time() < QTime(12, 11)) {
            station.sleep();
            station.clock.advanceMs(30 * 60000);
            station.login(QString::number(1001 + number % 2), number % 2 ? "Ben Titrator" : "Ann Weigher");
        }
    }
}

struct Laboratory {
    QString connect;
};

const Laboratory& laboratory()
{
    static const Laboratory made = [] {
        const QString path = folder().filePath(QStringLiteral("large.db"));
        QString reason;
        std::unique_ptr<labdb::LabDatabase> db = labdb::DemoLaboratory::create(path, folder().path(), &reason);
        if (!db)
            qFatal("cannot create %s: %s", qPrintable(path), qPrintable(reason));
        labdb::DemoLaboratory::addLarge(*db, 10000, 200000);
        const QDate today = QDate::currentDate();
        for (int i = 0; i < Stations; ++i)
            stationDay(i, today);
        return Laboratory{QStringLiteral("Embedded=") + path};
    }();
    return made;
}

void PageRequest(benchmark::State& state)
{
    const Laboratory& lab = laboratory();
    platform::SystemClock clock;
    labdb::StationConnectionFactory connections;
    overview::Overview::Settings settings;
    settings.refreshSeconds = 3;
    overview::OverviewServer server({journalsFolder()}, lab.connect, connections, clock, settings);
    QString error;
    if (!server.listen(QHostAddress::LocalHost, 0, error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    server.readJournals();
    server.readLaboratory();
    server.startReading();
    const QUrl address(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    QNetworkAccessManager network;
    QList<double> times;
    qint64 bytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QNetworkReply* reply = network.get(QNetworkRequest(address));
        QEventLoop wait;
        QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
        wait.exec();
        bytes = reply->readAll().size();
        reply->deleteLater();
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        times.append(seconds * 1000);
    }
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times.at(times.size() / 2);
    state.counters["p99_ms"] = times.at(std::min<qsizetype>(times.size() - 1, times.size() * 99 / 100));
    state.counters["max_ms"] = times.last();
    state.counters["page_kB"] = bytes / 1024.0;
}

void JournalsFirstRead(benchmark::State& state)
{
    laboratory();
    for (auto _ : state) {
        overview::JournalFolders journals({journalsFolder()});
        benchmark::DoNotOptimize(journals.read(QDateTime::currentDateTime()).stations.size());
    }
}

// Most rounds find the files as they were: each is looked at, not read.
void JournalsFollowed(benchmark::State& state)
{
    laboratory();
    overview::JournalFolders journals({journalsFolder()});
    journals.read(QDateTime::currentDateTime());
    for (auto _ : state)
        benchmark::DoNotOptimize(journals.read(QDateTime::currentDateTime()).stations.size());
}

void LaboratoryRead(benchmark::State& state)
{
    const Laboratory& lab = laboratory();
    platform::SystemClock clock;
    labdb::StationConnectionFactory connections;
    overview::LaboratoryReader reader(lab.connect, connections, clock);
    QStringList instruments;
    for (int i = 0; i < Stations; ++i)
        instruments.append(QStringLiteral("BAL%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    for (auto _ : state) {
        const overview::LaboratoryState read = reader.read(instruments);
        if (!read.problems.isEmpty())
            state.SkipWithError(qPrintable(read.problems.first()));
        benchmark::DoNotOptimize(read.waiting.size());
    }
}

} // namespace

BENCHMARK(PageRequest)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(JournalsFirstRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(JournalsFollowed)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(LaboratoryRead)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
