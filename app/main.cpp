#include "balance/BalanceMonitor.h"
#include "journal/Journal.h"
#include "journal/JournalCheck.h"
#include "journal/VerificationReport.h"
#include "platform/LocalTimeZone.h"
#include "platform/ProgramFolder.h"
#include "platform/SignalWatcher.h"
#include "platform/SiteConfig.h"
#include "platform/SystemClock.h"
#include "station/CommandLine.h"
#include "station/Form_Search.h"
#include "station/Form_TBN_Instrument.h"
#include "station/Form_WeightRedo.h"
#include "script/OperatorScript.h"
#include "station/Station.h"
#include "balance/QtSerialPort.h"
#include "db/OdbcConnectionFactory.h"
#include "db/dbModule.h"
#include "labdb/StationConnectionFactory.h"
#include "platform/ProcessBrowserLauncher.h"
#include "ui/QtDialogs.h"
#include "ui/ThreadedCallRunner.h"
#include "ui/ScreenMode.h"
#include "core/Session.h"
#include "core/commonModule.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QDir>
#include <QSysInfo>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace ws;

namespace {

int refuse(const QString& message, const QString& help)
{
    std::fprintf(stderr, "weighstation: %s\n\n%s", qPrintable(message), qPrintable(help));
    return 2;
}


bool asksFor(int argc, char** argv, const char* option)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], option) == 0)
            return true;
    }
    return false;
}

// The tools for IT staff and the laboratory, without a screen:
//   weighstation --balance-monitor [--home DIR] [--device PATH] [--seconds N]
//   weighstation --check-journal FILE
//   weighstation --verification-report [--home DIR] [--journal DIR] [--instrument ID] [--days N] --out FILE.html
int runTool(int argc, char** argv, const QString& option)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeAll(option);
    if (option == QLatin1String("--balance-monitor"))
        return balance::BalanceMonitor::main(arguments);
    arguments.removeFirst();
    if (option == QLatin1String("--check-journal"))
        return journal::JournalCheck::main(arguments);
    return journal::VerificationReport::main(arguments);
}

} // namespace

int main(int argc, char** argv)
{
    platform::LocalTimeZone::readOnce();
    for (const char* tool : {"--balance-monitor", "--check-journal", "--verification-report"}) {
        if (asksFor(argc, argv, tool))
            return runTool(argc, argv, QString::fromLatin1(tool));
    }
    QApplication app(argc, argv);
    station::CommandLine commandLine;
    if (!commandLine.parse(app.arguments()))
        return refuse(commandLine.errorText(), commandLine.helpText());
    if (commandLine.helpRequested()) {
        std::fputs(qPrintable(commandLine.helpText()), stdout);
        return 0;
    }
    const platform::ProgramFolder folder(commandLine.home());
    if (!folder.exists())
        return refuse(QStringLiteral("the folder %1 does not exist.").arg(folder.path()), commandLine.helpText());

    platform::SiteConfig site;
    const bool siteRead = site.load(folder.filePath(platform::SiteConfig::FileName));
    core::Session session;
    session.SiteConnectString = site.connectString();
    session.ConnectString = session.SiteConnectString;

    platform::SystemClock clock;
    ui::Palette colours;
    ui::QtDialogs screenDialogs(session, colours, clock);
    // The default journal folder is made on first use; a folder the site names must exist.
    const QString journalFolder = journal::Journal::folderFor(site.journalFolder(), folder.path());
    if (site.journalFolder().isEmpty())
        QDir().mkpath(journalFolder);
    journal::Journal journal(journalFolder, clock, QSysInfo::machineHostName(), screenDialogs);
    // Everything the station says goes through the journal's trail of messages.
    core::Dialogs& dialogs = journal.dialogs();
    db::OdbcConnectionFactory odbc;
    labdb::StationConnectionFactory connections(&odbc);
    db::dbModule db(session, dialogs, connections);
    db.setFallbackFolder(site.fallbackDatabaseFolder());
    // The screen goes on painting, and says so, while the database takes its time.
    ui::ThreadedCallRunner runner(session, colours);
    db.setRunner(&runner);
    const ui::ScreenMode screenMode(commandLine.windowed());
    platform::ProcessBrowserLauncher browser;
    const balance::QtSerialPort::DeviceResolver resolver = [&site](int port) { return site.serialDevice(port); };

    station::Station station({session, dialogs, colours, clock, db, screenMode, site, browser, journal,
                              balance::QtSerialPort::factory(resolver), folder.path(), commandLine.debug()});
    screenDialogs.setStationForms({
        [&station](const core::SearchRequest& request) { return station.search().Choose(request); },
        [&session, &colours](const QString& sample) { return station::Form_WeightRedo::Choose(session, colours, sample); },
        [&session, &colours] { return station::Form_TBN_Instrument::Choose(session, colours); },
    });
    QObject::connect(&station, &station::Station::programEnded, &app, &QApplication::quit, Qt::QueuedConnection);
    bool ended = false;
    QObject::connect(&station, &station::Station::programEnded, [&ended] { ended = true; });

    std::unique_ptr<script::OperatorScript> script;
    if (!commandLine.script().isEmpty()) {
        // A script ends the program as the Exit control would: the rack is given back first.
        script = std::make_unique<script::OperatorScript>(commandLine.script(), commandLine.balanceControl(),
                                                           [&station](int status) {
                                                               station.exit();
                                                               QCoreApplication::exit(status);
                                                           });
        script->setHeld([&db] { return db.busy(); });
        QObject::connect(&station, &station::Station::programEnded, script.get(), &script::OperatorScript::stopAtProgramEnd);
        if (screenMode.isWindowed())
            script->setScreenArea(commandLine.windowed());
        script->start();
    }
    // A signal ends the event loop; the program then ends below as its Exit does, with nobody
    // at the screen to answer.
    platform::SignalWatcher endSignals({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&endSignals, &platform::SignalWatcher::received, &app, [&dialogs](int signalNumber) {
        dialogs.leaveScreen();
        QCoreApplication::exit(128 + signalNumber);
    });
    // What keeps the station from working is said before it starts: in the station's colours (an
    // unfilled palette draws it black on black), and while a script can already answer it.
    ui::Init_Colours(colours);
    if (!siteRead)
        core::Show_Alert(dialogs, site.error());
    else if (session.ConnectString.isEmpty())
        core::Show_Alert(dialogs, QStringLiteral("No database connection is set: add \"connection\" under "
                                                  "[database] in %1.")
                                       .arg(folder.filePath(platform::SiteConfig::FileName)));
    if (!ended)
        station.Start();
    const int status = app.exec();
    // However the event loop ended, the rack goes back before the program ends.
    dialogs.leaveScreen();
    station.exit();
    if (!script)
        return status;
    script->stopAtProgramEnd();
    return script->exitStatus(status);
}
