// CPU time taken by a process running the balance driver while balance-sim streams continuously,
// measured with getrusage over the run (after the driver is initialised).
//
// Usage: bench_balance_cpu [SECONDS [RATE [BAUD]]]   (default 60 s at 53 lines per second, about
// what 9600 baud with 7E1 framing carries for an 18-character line, paced at 9600 baud so that the
// characters arrive one by one; BAUD 0 sends whole lines)

#include "balance_latency_rig.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

struct CpuTime {
    double user = 0.0;
    double system = 0.0;
    double total() const { return user + system; }
};

CpuTime cpuTime(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1.0e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const double seconds = args.size() > 1 ? args[1].toDouble() : 60.0;
    const QString rate = args.size() > 2 ? args[2] : QStringLiteral("53");
    const QString baud = args.size() > 3 ? args[3] : QStringLiteral("9600");

    BalanceRig rig;
    QString error;
    if (seconds <= 0.0 || !rig.start({"--rate", rate, "--baud", baud, "--noise", "0.05", "--seed", "1"}, &error)) {
        std::fprintf(stderr, "bench_balance_cpu: %s\n", qPrintable(error.isEmpty() ? "bad arguments" : error));
        return 1;
    }
    quint64 readings = 0;
    QObject::connect(&rig.driver(), &ws::balance::ScaleObj::WeightOnChange, [&](const QString&) { ++readings; });

    const CpuTime before = cpuTime(RUSAGE_SELF);
    const qint64 wallBefore = BalanceRig::monotonicNs();
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &app, &QCoreApplication::quit);
    app.exec();
    const CpuTime after = cpuTime(RUSAGE_SELF);
    const double user = after.user - before.user;
    const double system = after.system - before.system;
    const double cpu = user + system;
    const double wall = double(BalanceRig::monotonicNs() - wallBefore) / 1.0e9;
    rig.finish();
    const double simulatorCpu = cpuTime(RUSAGE_CHILDREN).total();

    const double share = 100.0 * cpu / wall;
    std::printf("balance driver CPU while streaming %s lines/s at %s baud for %.1f s: %llu readings (load %s)\n",
                qPrintable(rate), qPrintable(baud), wall, static_cast<unsigned long long>(readings),
                qPrintable(BalanceRig::loadAverage()));
    std::printf("  driver process %.3f s CPU (user %.3f s, system %.3f s) = %.3f %% of one core (goal < 1 %%); "
                "balance-sim %.3f %%\n",
                cpu, user, system, share, 100.0 * simulatorCpu / wall);
    return share < 1.0 ? 0 : 2;
}
