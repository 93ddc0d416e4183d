// ws-overview: the supervisor's read-only overview of the weighing stations, served over HTTP.

#include "db/OdbcConnectionFactory.h"
#include "journal/Journal.h"
#include "labdb/StationConnectionFactory.h"
#include "overview/OverviewOptions.h"
#include "overview/OverviewServer.h"
#include "platform/SignalWatcher.h"
#include "platform/SiteConfig.h"
#include "platform/SystemClock.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdlib>
#include <cstdio>

using namespace ws;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    overview::OverviewOptions options;
    // A parse failure exits with status 2 and prints the usage.
    if (!options.parse(app.arguments())) {
        std::fprintf(stderr, "ws-overview: %s\n%s", qPrintable(options.error()), qPrintable(overview::OverviewOptions::Usage));
        return 2;
    }
    if (options.helpRequested()) {
        std::fputs(qPrintable(overview::OverviewOptions::Usage), stdout);
        return 0;
    }
    platform::SiteConfig site;
    // Folders given with --journals win. The site file supplies one journal folder only when none
    // were given, and its own directory is passed as the base for that folder.
    QStringList journals = options.journalFolders;
    if (!options.siteFile.isEmpty()) {
        if (!site.load(options.siteFile)) {
            std::fprintf(stderr, "ws-overview: %s\n", qPrintable(site.error()));
            return 2;
        }
        if (journals.isEmpty())
            journals.append(journal::Journal::folderFor(site.journalFolder(), QFileInfo(options.siteFile).absolutePath()));
    }
    // Status 2 is kept for usage and configuration errors, and status 1 is kept for a failure to
    // listen.
    if (journals.isEmpty()) {
        std::fprintf(stderr, "ws-overview: name the stations' journals with --journals DIR or a site file with --site.\n%s",
                     qPrintable(overview::OverviewOptions::Usage));
        return 2;
    }

    platform::SystemClock clock;
    db::OdbcConnectionFactory odbc;
    labdb::StationConnectionFactory connections(&odbc);
    overview::OverviewServer server(journals, site.connectString(), connections, clock, options.settings);
    QString error;
    if (!server.listen(options.address, options.port, error)) {
        std::fprintf(stderr, "ws-overview: cannot serve on %s port %u: %s\n", qPrintable(options.address.toString()),
                     unsigned(options.port), qPrintable(error));
        return 1;
    }
    server.startReading();
    const QString host = options.address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(options.address.toString())
        : options.address.toString();
    std::printf("The overview page is at http://%s:%u/\n", qPrintable(host), unsigned(server.port()));
    std::fflush(stdout);

    // Each of these three signals quits the event loop, so the shutdown steps after exec still
    // run.
    platform::SignalWatcher watcher({SIGINT, SIGTERM, SIGHUP});
    QObject::connect(&watcher, &platform::SignalWatcher::received, &app, &QCoreApplication::quit);
    const int status = app.exec();
    if (!server.stopReading()) {
        // Nothing is written, so nothing is lost by not waiting for the database's answer.
        std::fputs("ws-overview: the laboratory database has not answered; ending without its answer.\n", stderr);
        // std::_Exit ends the process at once without running destructors or atexit handlers, so
        // shutdown never blocks waiting on the database.
        std::_Exit(status);
    }
    return status;
}
