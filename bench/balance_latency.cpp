// Latency from the moment balance-sim has written a line on its pseudo-terminal to the driver's
// WeightOnChange for that line, in the receiving process. The simulator shows each line's number
// as its weight, so every reading is matched with the send time the simulator recorded.
//
// Usage: bench_balance_latency [LINES [RATE [BAUD]]]   (default 1000 lines at 50 lines per second,
// paced at 9600 baud; the send time is that of the line's last character. BAUD 0 sends whole lines)

#include "balance_latency_rig.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(const std::vector<qint64>& sorted, double share)
{
    const auto index = size_t(share * double(sorted.size() - 1) + 0.5);
    return double(sorted[index]) / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int lines = args.size() > 1 ? args[1].toInt() : 1000;
    const QString rate = args.size() > 2 ? args[2] : QStringLiteral("50");
    const QString baud = args.size() > 3 ? args[3] : QStringLiteral("9600");

    BalanceRig rig;
    QString error;
    if (lines < 1 || !rig.start({"--sequence", "--rate", rate, "--baud", baud}, &error)) {
        std::fprintf(stderr, "bench_balance_latency: %s\n", qPrintable(error.isEmpty() ? "bad arguments" : error));
        return 1;
    }
    QHash<quint64, qint64> received;
    QObject::connect(&rig.driver(), &ws::balance::ScaleObj::WeightOnChange, [&](const QString& text) {
        received.insert(quint64(text.trimmed().toDouble()), BalanceRig::monotonicNs());
    });
    BalanceRig::runUntil([&] { return received.size() >= lines; }, lines * 1000 / 5 + 20000);
    const QHash<quint64, qint64> sent = rig.finish();

    std::vector<qint64> latencies;
    for (auto it = received.cbegin(); it != received.cend(); ++it) {
        if (sent.contains(it.key()))
            latencies.push_back((it.value() - sent.value(it.key())) / 1000); // microseconds
    }
    if (latencies.size() < size_t(lines)) {
        std::fprintf(stderr, "bench_balance_latency: only %zu of %d lines matched\n", latencies.size(), lines);
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("balance line latency, pseudo-terminal to WeightOnChange: %zu lines at %s lines/s, %s baud "
                "(load %s)\n",
                latencies.size(), qPrintable(rate), qPrintable(baud), qPrintable(BalanceRig::loadAverage()));
    std::printf("  min %.3f ms  median %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms  (goal p99 < 5 ms)\n",
                double(latencies.front()) / 1000.0, percentile(latencies, 0.5), percentile(latencies, 0.9),
                percentile(latencies, 0.99), double(latencies.back()) / 1000.0);
    return percentile(latencies, 0.99) < 5.0 ? 0 : 2;
}
