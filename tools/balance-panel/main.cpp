#include "BalancePanel.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

// balance-panel --control SOCKET [--title TEXT]: the balance control window of a running balance-sim.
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
    parser.addOption(control);
    parser.addOption(title);
    parser.process(app);
    if (!parser.isSet(control)) {
        std::fprintf(stderr, "balance-panel: --control SOCKET is needed.\n\n%s", qPrintable(parser.helpText()));
        return 2;
    }
    ws::balancepanel::BalancePanel panel(parser.value(control));
    panel.setWindowTitle(parser.value(title));
    // Above a station that fills the screen.
    panel.setWindowFlag(Qt::WindowStaysOnTopHint);
    panel.show();
    return app.exec();
}
