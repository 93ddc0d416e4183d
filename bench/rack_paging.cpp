// From a touch on NEXT to the next rack painted, as the operator sees it: the rack on screen given
// back ("PUT"), the saving check, the search form with the waiting racks of the test group and its
// step to the next one (without its one-second wait), the new rack loaded and taken ("GET"), and
// the rack view repainted. Run on the demo laboratory and on the large one (labdb create --large:
// 10,000 racks, 200,000 samples), a whole station on the offscreen platform at 1280 x 1024.
// One run pages 500 times through the KF racks; the counters are the median, the 99th percentile
// and the longest of those pages in milliseconds (goal: p99 under 16 ms, one screen frame).
#include "SearchStep.h"

#include "balance/MemorySerialPort.h"
#include "balance/ScaleObj.h"
#include "batches/Batch.h"
#include "core/Session.h"
#include "db/OdbcConnectionFactory.h"
#include "db/dbModule.h"
#include "journal/Journal.h"
#include "labdb/DemoLaboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/StationConnectionFactory.h"
#include "platform/LocalTimeZone.h"
#include "platform/SiteConfig.h"
#include "platform/SystemClock.h"
#include "racks/Rack.h"
#include "station/Form_Login.h"
#include "station/Form_Rack.h"
#include "station/Form_Test.h"
#include "station/Station.h"
#include "weighing/VerificationRecord.h"
#include "support/RecordingBrowser.h"
#include "support/ScriptedDialogs.h"
#include "ui/Palette.h"
#include "ui/ThreadedCallRunner.h"
#include "ui/ScreenMode.h"
#include "ui/TouchLabel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace ws;

namespace {

constexpr int Pages = 500;

// A logged-in station on a fresh laboratory with the test group KF chosen.
class PagingStation {
public:
    explicit PagingStation(bool large)
    {
        const QString path = home.filePath(QStringLiteral("lab.db"));
        std::unique_ptr<labdb::LabDatabase> lab = labdb::DemoLaboratory::create(path, home.path(), &problem);
        if (!lab)
            return;
        if (large)
            labdb::DemoLaboratory::addLarge(*lab, 10000, 200000);
        lab.reset();
        session.ConnectString = QStringLiteral("Embedded=") + path;
        QFile ini(home.filePath(QStringLiteral("Software.ini")));
        if (!ini.open(QIODevice::WriteOnly)) {
            problem = QStringLiteral("cannot write Software.ini");
            return;
        }
        ini.write("[instrument]\r\nID=BAL01\r\n[communication]\r\nport=1\r\n"
                  "[weight tolerance]\r\n2g=0.002\r\n10g=0.005\r\n100g=0.02\r\n");
        ini.close();
        // Each database call runs on a worker thread, as at the station.
        db.setRunner(&runner);
        station = std::make_unique<station::Station>(station::Services{
            session, dialogs, colours, clock, db, screenMode, site, browser, journal,
            [this] {
                auto made = std::make_unique<balance::MemorySerialPort>();
                port = made.get();
                return made;
            },
            home.path(), false});
        answerSearchesAtOnce(dialogs, *station);
        problem = startAndChooseKf();
    }

    // The station goes first: it may still use the database on its way out.
    ~PagingStation() { station.reset(); }

    bool ready() const { return problem.isEmpty(); }
    QString problem;
    std::unique_ptr<station::Station> station;

private:
    QString startAndChooseKf()
    {
        station->Start();
        const QDeadlineTimer deadline(10000);
        while (station->test().oScale()->initializing() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        port->feed("S D      0.0000 g\r\n");
        station->verificationRecord().Save_Check(QStringLiteral("BAL01"), QStringLiteral("PASS"), QStringLiteral("bench"));
        dialogs.keyInputAnswers.append({true, false, QStringLiteral("ann-scale-1")});
        station->login().cmd_Login_Click();
        if (session.AppState != QLatin1String("ACTIVE"))
            return QStringLiteral("the login did not succeed");
        station::Form_Test& test = station->test();
        for (int i = 0; i < station::Form_Test::TestGroupSlots; ++i) {
            if (test.lbl_tg[i]->text() == QLatin1String("KF"))
                test.img_TG_Click(i);
        }
        if (station->rack().Rack_Desc().isEmpty() || !station->rack().isRackLoggedOut(false))
            return QStringLiteral("no KF rack was opened and taken");
        return QString();
    }

    QTemporaryDir home;
    core::Session session;
    support::ScriptedDialogs dialogs;
    db::OdbcConnectionFactory odbc;
    labdb::StationConnectionFactory factory{&odbc};
    db::dbModule db{session, dialogs, factory};
    platform::SystemClock clock;
    ui::Palette colours;
    ui::ThreadedCallRunner runner{session, colours};
    ui::ScreenMode screenMode{QSize(1280, 1024)};
    platform::SiteConfig site;
    support::RecordingBrowser browser;
    journal::Journal journal{home.path(), clock, QStringLiteral("bench"), dialogs};
    balance::MemorySerialPort* port = nullptr;
};

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values.at(at);
}

void NextRackPainted(benchmark::State& state)
{
    PagingStation paging(state.range(0) != 0);
    if (!paging.ready()) {
        state.SkipWithError(qPrintable(paging.problem));
        return;
    }
    station::Form_Rack& view = paging.station->rackView();
    racks::Rack& rack = paging.station->rack();
    std::vector<double> pages;
    for (auto _ : state) {
        pages.clear();
        for (int page = 0; page < Pages; ++page) {
            const QString before = rack.Rack_Desc();
            QElapsedTimer touch;
            touch.start();
            view.bttn_Nav_Click(1);
            view.repaint();
            pages.push_back(static_cast<double>(touch.nsecsElapsed()) / 1e6);
            if (rack.Rack_Desc() == before || !rack.isRackLoggedOut(false)) {
                state.SkipWithError("NEXT did not open and take another rack");
                return;
            }
            // What the event loop does between two touches is not part of the page.
            QCoreApplication::processEvents();
        }
        state.counters["median_ms"] = percentile(pages, 0.5);
        state.counters["p99_ms"] = percentile(pages, 0.99);
        state.counters["max_ms"] = *std::max_element(pages.begin(), pages.end());
    }
}

} // namespace

BENCHMARK(NextRackPainted)
    ->ArgName("large")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

int main(int argc, char** argv)
{
    // As the station starts.
    platform::LocalTimeZone::readOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
