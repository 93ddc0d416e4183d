/*
 * Starts the balance simulator: parses the options, runs until a signal or the simulator itself
 * ends it, and prints the device path as the first line of standard output.
 */
#include "BalanceSimulator.h"
#include "SimOptions.h"
#include "platform/SignalWatcher.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

using namespace ws::balancesim;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGPIPE, SIG_IGN); // a control client that hangs up must not end the simulator
    QString message;
    const auto options = SimOptions::parse(app.arguments(), &message);
    // Exit status is 2 for bad options, 1 when the simulator cannot start, and 0 after help.
    if (!options) {
        std::fprintf(stderr, "balance-sim: %s\n", qPrintable(message));
        return 2;
    }
    if (!options->helpText.isEmpty()) {
        std::fputs(qPrintable(options->helpText), stdout);
        return 0;
    }
    ws::platform::SignalWatcher watcher({SIGINT, SIGTERM, SIGHUP});
    BalanceSimulator simulator(*options);
    QObject::connect(&watcher, &ws::platform::SignalWatcher::received, &simulator, &BalanceSimulator::stop);
    // Queued, so quit takes effect from the event loop after finished has been handled.
    QObject::connect(&simulator, &BalanceSimulator::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!simulator.start(&message)) {
        std::fprintf(stderr, "balance-sim: %s\n", qPrintable(message));
        return 1;
    }
    std::printf("%s\n", qPrintable(simulator.devicePath()));
    // Flushed at once, because a reader of a piped stdout is waiting for this line while the
    // process keeps running.
    std::fflush(stdout);
    return app.exec();
}
