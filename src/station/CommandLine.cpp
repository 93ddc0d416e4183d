/*
 * Turns the station's arguments into settings with a QCommandLineParser: the constructor registers
 * the six options, parse() runs the parser and checks --windowed, and the accessors then read the
 * parser or the rectangle parse() stored. parse() has to run before the accessors, since until
 * then the parser holds no values and window is empty.
 */
#include "station/CommandLine.h"

#include <QRegularExpression>

namespace ws::station {

CommandLine::CommandLine()
    : homeOption(QStringLiteral("home"),
                 QStringLiteral("Folder holding Software.ini and site.ini (default: the program's folder)."),
                 QStringLiteral("DIR"))
    , windowedOption(QStringLiteral("windowed"),
                     QStringLiteral("Run in a window of WIDTHxHEIGHT pixels instead of the whole screen, at "
                                    "X,Y on the screen when +X+Y follows (top-left corner otherwise)."),
                     QStringLiteral("WxH"))
    , scriptOption(QStringLiteral("script"),
                   QStringLiteral("Play the operator actions of FILE on the station's screens, then exit."),
                   QStringLiteral("FILE"))
    , balanceControlOption(QStringLiteral("balance-control"),
                           QStringLiteral("Control socket of the balance-sim that a script's balance lines drive."),
                           QStringLiteral("SOCKET"))
    , debugOption(QStringLiteral("debug"), QStringLiteral("Start in debug mode (no balance or verification checks)."))
    , helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."))
{
    // This description heads the text that helpText() returns.
    parser.setApplicationDescription(QStringLiteral(
        "The weighing station of the oil analysis laboratory.\n"
        "For IT staff: weighstation --balance-monitor [--home DIR] [--device PATH] [--seconds N]\n"
        "opens the balance as the station does and prints every line it sends.\n"
        "weighstation --check-journal FILE says whether a weighing journal is intact.\n"
        "weighstation --verification-report [--home DIR] [--journal DIR] [--instrument ID] [--days N] "
        "--out FILE.html\n"
        "draws the balance's verification history from the journal."));
    parser.addOption(homeOption);
    parser.addOption(windowedOption);
    parser.addOption(scriptOption);
    parser.addOption(balanceControlOption);
    parser.addOption(debugOption);
    parser.addOption(helpOption);
}

bool CommandLine::parse(const QStringList& arguments)
{
    // Cleared first so that a failed or repeated parse never reports an earlier error or keeps an
    // earlier window.
    error.clear();
    window = QRect();
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    // Options only: the first stray word is named in the error and parsing fails, even when every
    // option was valid.
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
        return false;
    }
    if (parser.isSet(windowedOption)) {
        // Width and height are 1 to 99999 with no leading zero; X and Y, both or neither, are 0 to
        // 99999. The pattern is built once, on the first call that has --windowed.
        static const QRegularExpression geometry(
            QStringLiteral("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})(?:\\+([0-9]{1,5})\\+([0-9]{1,5}))?$"));
        const QRegularExpressionMatch match = geometry.match(parser.value(windowedOption));
        if (!match.hasMatch()) {
            error = QStringLiteral("--windowed takes WIDTHxHEIGHT in pixels, for example 1280x800, or "
                                   "WIDTHxHEIGHT+X+Y for a window at X,Y, for example 960x1000+960+0.");
            return false;
        }
        // QRect takes x, y, width, height, so captures 3 and 4 come first: 960x1000+960+0 gives a
        // window at (960, 0) of 960x1000, and for 1280x800 the empty X and Y captures convert to
        // 0, putting it at the top left.
        window = QRect(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
                       match.captured(2).toInt());
    }
    return true;
}

QString CommandLine::errorText() const
{
    return error;
}

QString CommandLine::helpText() const
{
    return parser.helpText();
}

bool CommandLine::helpRequested() const
{
    // The help option is registered by hand as -h and --help, so the caller checks this after
    // parse() and shows helpText() itself.
    return parser.isSet(helpOption);
}

QString CommandLine::home() const
{
    return parser.value(homeOption);
}

QString CommandLine::script() const
{
    return parser.value(scriptOption);
}

QString CommandLine::balanceControl() const
{
    return parser.value(balanceControlOption);
}

bool CommandLine::debug() const
{
    return parser.isSet(debugOption);
}

QRect CommandLine::windowed() const
{
    return window;
}

} // namespace ws::station
