/*
 * Runs balance-sim and the station's balance driver side by side for the benchmarks. start writes
 * a Software.ini naming port 1, launches the simulator with a timestamp file, and builds a
 * ScaleObj whose port factory opens the simulator's device, then waits until initialisation ends.
 * finish stops the simulator and reads back when each line was sent.
 */
#include "balance_latency_rig.h"

#include "balance/QtSerialPort.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <ctime>

bool BalanceRig::start(const QStringList& simulatorArguments, QString* error)
{
    QFile settings(folder.filePath(QStringLiteral("Software.ini")));
    if (!folder.isValid() || !settings.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write Software.ini");
        return false;
    }
    // The driver takes its port number from this file; the factory below answers the device for
    // it.
    settings.write("[communication]\r\nport=1\r\n");
    settings.close();

    if (!simulator.launch(simulatorArguments + QStringList {QStringLiteral("--timestamps"), folder.filePath("sent.txt")})) {
        *error = QStringLiteral("balance-sim did not start: ")
            + QString::fromLocal8Bit(simulator.process().readAllStandardError());
        return false;
    }
    const QString device = simulator.devicePath();

    scale = std::make_unique<ws::balance::ScaleObj>(ws::balance::ScaleObj::Environment {
        session, clock, ws::balance::QtSerialPort::factory([device](int) { return device; }), folder.path()});
    scale->Start();
    // The initialisation ending is not enough: Initialized() tells whether it succeeded.
    if (!runUntil([this] { return !scale->initializing(); }, SimulatorProcess::guardMs) || !scale->Initialized()) {
        *error = QStringLiteral("the driver did not open %1: %2").arg(device, scale->Initialization_Message());
        return false;
    }
    return true;
}

QHash<quint64, qint64> BalanceRig::finish()
{
    simulator.process().closeWriteChannel();
    simulator.waitForExit();
    QHash<quint64, qint64> sent;
    QFile file(folder.filePath("sent.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return sent;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        if (fields.size() == 2)
            sent.insert(fields[0].toULongLong(), fields[1].toLongLong());
    }
    return sent;
}

bool BalanceRig::runUntil(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    QDeadlineTimer deadline(ms);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start(20);
    // A predicate that already holds returns without running the loop; a wait that timed out
    // answers false.
    if (!done())
        loop.exec();
    return done();
}

qint64 BalanceRig::monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 2 s and 500 ns give 2000000500.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QString BalanceRig::loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // Keeps the first three fields: "0.52 0.61 0.70 1/234 5678" gives "0.52 0.61 0.70".
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}
