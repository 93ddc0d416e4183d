/*
 * Turns the ws-overview command line into the public fields of OverviewOptions. parse declares
 * every option with its default, lets QCommandLineParser split the arguments, then checks the
 * values one by one. It stops at the first bad value and leaves a message in errorText. Fields set
 * before that failure keep their new values.
 */
#include "overview/OverviewOptions.h"

#include <QCommandLineParser>

namespace ws::overview {

// The defaults written here are the ones given to the options in parse, so a change to either must
// be made in both.
const QString OverviewOptions::Usage = QStringLiteral(
    "Usage: ws-overview [--site SITE.INI] [--journals DIR]... [--listen ADDRESS] [--port N]\n"
    "                   [--refresh SECONDS] [--alive-minutes N] [--hold-minutes N]\n"
    "\n"
    "The supervisor's overview of the weighing stations, read only, as a page for a browser.\n"
    "  --site SITE.INI      the site file whose [database] connection names the laboratory database\n"
    "  --journals DIR       a station's journal folder, or a folder of such folders (again for more);\n"
    "                       default: the journal folder of the site file\n"
    "  --listen ADDRESS     the address to serve on (default 127.0.0.1)\n"
    "  --port N             the port (default 8080; 0 takes a free one)\n"
    "  --refresh SECONDS    how often the page reloads itself (default 30)\n"
    "  --alive-minutes N    a station is quiet when its last record is older (default 10)\n"
    "  --hold-minutes N     a rack held longer is marked (default 60)\n");

bool OverviewOptions::parse(const QStringList& arguments)
{
    // The options carry no description text because Usage is written by hand; each default is what
    // value() returns when the option is absent.
    QCommandLineParser parser;
    const QCommandLineOption site(QStringLiteral("site"), QString(), QStringLiteral("SITE.INI"));
    const QCommandLineOption journals(QStringLiteral("journals"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption listen(QStringLiteral("listen"), QString(), QStringLiteral("ADDRESS"),
                                    QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QString(), QStringLiteral("N"), QStringLiteral("8080"));
    const QCommandLineOption refresh(QStringLiteral("refresh"), QString(), QStringLiteral("SECONDS"),
                                     QStringLiteral("30"));
    const QCommandLineOption alive(QStringLiteral("alive-minutes"), QString(), QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption hold(QStringLiteral("hold-minutes"), QString(), QStringLiteral("N"), QStringLiteral("60"));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QString());
    parser.addOptions({site, journals, listen, portOption, refresh, alive, hold, helpOption});
    // This fails on an unknown option or an option without its value, and the message is Qt's own.
    if (!parser.parse(arguments)) {
        errorText = parser.errorText();
        return false;
    }
    // Help is recorded before the remaining checks, so helpRequested() is already true even when a
    // later check fails.
    help = parser.isSet(helpOption);
    // Only the first stray argument is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        errorText = QStringLiteral("unexpected argument \"%1\".").arg(parser.positionalArguments().first());
        return false;
    }
    siteFile = parser.value(site);
    // Every --journals is kept in the order given; the list is empty when none is named.
    journalFolders = parser.values(journals);
    // setAddress takes only a literal IPv4 or IPv6 address; a host name is not looked up and fails
    // here.
    if (!address.setAddress(parser.value(listen))) {
        errorText = QStringLiteral("--listen takes an IP address, such as 127.0.0.1 or 0.0.0.0.");
        return false;
    }
    bool numeric = false;
    // toUInt fails on text or a sign, so "-1" is refused as not numeric; "70000" converts but is
    // above 65535 and is refused; 0 is accepted.
    const uint portNumber = parser.value(portOption).toUInt(&numeric);
    if (!numeric || portNumber > 65535) {
        errorText = QStringLiteral("--port takes a port number from 0 to 65535.");
        return false;
    }
    port = quint16(portNumber);
    // The flag numeric is reused, and each conversion overwrites it before its own check.
    settings.refreshSeconds = parser.value(refresh).toInt(&numeric);
    if (!numeric || settings.refreshSeconds < 1 || settings.refreshSeconds > 3600) {
        errorText = QStringLiteral("--refresh takes a whole number of seconds from 1 to 3600.");
        return false;
    }
    // A fraction is allowed, so "0.5" means a station turns quiet after 30 seconds; 0 is refused
    // and 1440 is one day.
    settings.aliveMinutes = parser.value(alive).toDouble(&numeric);
    if (!numeric || settings.aliveMinutes <= 0 || settings.aliveMinutes > 24 * 60) {
        errorText = QStringLiteral("--alive-minutes takes a number of minutes above 0 and up to 1440.");
        return false;
    }
    // 7 * 24 * 60 = 10080 minutes, one week.
    settings.holdMinutes = parser.value(hold).toInt(&numeric);
    if (!numeric || settings.holdMinutes < 1 || settings.holdMinutes > 7 * 24 * 60) {
        errorText = QStringLiteral("--hold-minutes takes a whole number of minutes from 1 to 10080.");
        return false;
    }
    return true;
}

} // namespace ws::overview
