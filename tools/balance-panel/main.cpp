/*
 * Parses the command line and opens one BalancePanel on the given control socket. --control is
 * required and --at must be two unsigned decimal numbers joined by a comma; either mistake prints
 * the help to standard error and exits with status 2. The window is asked to stay above other
 * windows and runs until the application quits.
 */
#include "BalancePanel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <cstdio>

// balance-panel --control SOCKET [--title TEXT] [--at X,Y]: the balance control window of a running
// balance-sim.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Drives a running balance-sim through its control socket."));
    parser.addHelpOption();
    const QCommandLineOption control(QStringLiteral("control"),
                                     QStringLiteral("The control socket of balance-sim (its --control)."),
                                     QStringLiteral("SOCKET"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("The window's title."),
                                   QStringLiteral("TEXT"), QStringLiteral("Balance control"));
    const QCommandLineOption at(QStringLiteral("at"),
                                QStringLiteral("Where the window's top left corner goes on the screen, in pixels "
                                               "(beside the station's window)."),
                                QStringLiteral("X,Y"));
    parser.addOption(control);
    parser.addOption(title);
    parser.addOption(at);
    parser.process(app);
    if (!parser.isSet(control)) {
        std::fprintf(stderr, "balance-panel: --control SOCKET is needed.\n\n%s", qPrintable(parser.helpText()));
        return 2;
    }
    // The pattern is matched even when --at is not given; the value is then empty and does not
    // match, so hasMatch() alone decides the move below. For "1360,0" the captures are 1360 and 0.
    const QRegularExpressionMatch corner =
        QRegularExpression(QStringLiteral("^(\\d+),(\\d+)$")).match(parser.value(at));
    if (parser.isSet(at) && !corner.hasMatch()) {
        std::fprintf(stderr, "balance-panel: --at takes X,Y in pixels, for example 1360,0.\n\n%s",
                     qPrintable(parser.helpText()));
        return 2;
    }
    // The panel polls its socket from construction on, so the window appears with the first status
    // already asked for.
    ws::balancepanel::BalancePanel panel(parser.value(control));
    panel.setWindowTitle(parser.value(title));
    if (corner.hasMatch())
        panel.move(corner.captured(1).toInt(), corner.captured(2).toInt());
    // Above a station that fills the screen (a window manager keeps it so).
    panel.setWindowFlag(Qt::WindowStaysOnTopHint);
    panel.show();
    return app.exec();
}
