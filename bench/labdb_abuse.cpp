// Hostile clients against `labdb serve`, each part bounded: what a flood of silent or slow
// connections, oversized pre-login messages, huge and runaway answers, cancels, deeply nested
// statements and malformed packets do to the server. A crash is the server process dying, a hang
// a wait for the server that ran out. The server runs with short time limits so that the run
// takes a few minutes; its memory (resident, in MB) is read before and after each part.
#include "db/OdbcConnectionFactory.h"
#include "support/ServedLab.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QThread>

#include <cstdio>
#include <list>
#include <memory>

using ws::db::Connection;
using ws::db::Cursor;
using ws::support::ServedLab;

namespace {

const QStringList ServeOptions = {QStringLiteral("--login-timeout"), QStringLiteral("3"),
                                  QStringLiteral("--statement-timeout"), QStringLiteral("5"),
                                  QStringLiteral("--write-timeout"), QStringLiteral("3")};
const QString RackQuery = QStringLiteral("select LAB_ID from lab.dbo.samples where RACK_ID = 101");
// Thousands of millions of rows to count.
const QString Runaway = QStringLiteral("select count(*) as n from lab.dbo.samples a, lab.dbo.samples b,"
                                       " lab.dbo.samples c, lab.dbo.samples d, lab.dbo.samples e");

struct Tally {
    int cases = 0;
    int crashes = 0;
    int hangs = 0;
};

double memoryMb(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

class Run {
public:
    Run()
        : served(std::make_unique<ServedLab>(ServeOptions))
    {
    }

    bool ready() const { return served->isRunning(); }
    QString failure() const { return served->failure(); }

    // One part: its cases, then whether the server is still there.
    template <typename Part>
    void part(const char* name, Part&& play)
    {
        Tally tally;
        const qint64 pid = served->serverPid();
        const double before = memoryMb(pid, "VmRSS:");
        play(tally);
        const double after = memoryMb(pid, "VmRSS:");
        const double peak = memoryMb(pid, "VmHWM:");
        if (!alive()) {
            ++tally.crashes;
            served = std::make_unique<ServedLab>(ServeOptions); // the later parts get a server of their own
        } else if (!logsIn(15000)) {
            ++tally.hangs;
        }
        // A server that died has no memory to show (-1).
        std::printf("%-30s cases %5d  crashes %d  hangs %d  RSS before %6.1f MB  after %6.1f MB  peak %6.1f MB\n",
                    name, tally.cases, tally.crashes, tally.hangs, before, after, peak);
        std::fflush(stdout);
        total.cases += tally.cases;
        total.crashes += tally.crashes;
        total.hangs += tally.hangs;
    }

    bool alive() const { return served->serverAlive(); }

    std::unique_ptr<Connection> connect(int commandTimeout = 20)
    {
        std::unique_ptr<Connection> connection = factory.create(served->connectString());
        if (!connection->open(served->connectString(), commandTimeout, 300))
            return nullptr;
        return connection;
    }

    // Whether a station logs in within the time, trying again while the server has no place.
    bool logsIn(int ms)
    {
        for (const QDeadlineTimer patience(ms); !patience.hasExpired(); QThread::msleep(200)) {
            if (std::unique_ptr<Connection> connection = connect())
                return connection->execute(RackQuery) != nullptr;
        }
        return false;
    }

    std::unique_ptr<QTcpSocket> rawConnection()
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(served->serverPort()));
        socket->waitForConnected(5000);
        return socket;
    }

    std::unique_ptr<ServedLab> served;
    ws::db::OdbcConnectionFactory factory;
    Tally total;
};

QByteArray preLoginPacket(bool last, int size)
{
    QByteArray packet("\x12\x00\x00\x00\x00\x00\x01\x00", 8);
    packet[1] = last ? 1 : 0;
    packet[2] = char((size >> 8) & 0xff);
    packet[3] = char(size & 0xff);
    return packet + QByteArray(size - 8, 'x');
}

// 1. A statement with derived tables nested 9,000 deep.
void deepNesting(Run& run, Tally& tally)
{
    QString sql = QStringLiteral("select LAB_ID from lab.dbo.samples");
    for (int depth = 0; depth < 9000; ++depth)
        sql = QStringLiteral("select * from (%1) t%2").arg(sql).arg(depth);
    ++tally.cases;
    if (std::unique_ptr<Connection> connection = run.connect())
        connection->execute(sql);
}

// 2. Connections that send nothing, or a byte a second, beyond every place the server has.
void idleAndSlow(Run& run, Tally& tally)
{
    std::list<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 300; ++i) {
        held.push_back(run.rawConnection());
        ++tally.cases;
    }
    const QByteArray preLogin = preLoginPacket(true, 48);
    for (int second = 0; second < 5; ++second) {
        for (auto& socket : held) {
            if (socket->state() == QAbstractSocket::ConnectedState) {
                socket->write(preLogin.mid(second, 1));
                socket->flush();
            }
        }
        QThread::msleep(1000);
    }
    // The station gets in once the login time-out has closed them.
    if (!run.logsIn(15000))
        ++tally.hangs;
}

// 3. Unauthenticated clients each sending a 16 MB pre-login.
void bigPreLogins(Run& run, Tally& tally)
{
    std::list<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 64; ++i)
        clients.push_back(run.rawConnection());
    const QByteArray packet = preLoginPacket(false, 32768);
    for (int round = 0; round < 512; ++round) {
        for (auto& socket : clients) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(packet);
        }
        for (auto& socket : clients) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->waitForBytesWritten(0);
        }
    }
    for (auto& socket : clients) {
        ++tally.cases;
        const QDeadlineTimer patience(10000);
        while (socket->state() == QAbstractSocket::ConnectedState && !patience.hasExpired())
            socket->waitForReadyRead(200);
        if (socket->state() == QAbstractSocket::ConnectedState)
            ++tally.hangs;
    }
}

// 4. Huge answers read in part and in full, and statements that would run for ever.
void hugeAnswers(Run& run, Tally& tally)
{
    const QString large
        = QStringLiteral("select a.*, b.*, c.* from lab.dbo.samples a, lab.dbo.samples b, lab.dbo.samples c");
    for (int readRows : {1000, 200000}) {
        ++tally.cases;
        std::unique_ptr<Connection> connection = run.connect(60);
        std::unique_ptr<Cursor> cursor = connection ? connection->execute(large) : nullptr;
        for (int row = 0; cursor && row < readRows && cursor->fetch(); ++row) {
        }
    }
    for (int i = 0; i < 3; ++i) {
        ++tally.cases;
        std::unique_ptr<Connection> connection = run.connect(30);
        // The statement time limit ends it with an error long before the command's time-out.
        if (connection && connection->execute(Runaway) == nullptr && !connection->errors().isEmpty()
            && connection->errors().first().number == ws::db::DB_TIMEOUT_ERROR)
            ++tally.hangs;
    }
}

// 5. Cancels (the driver's time-out) of runaway reads and writes; the connection must go on.
void cancels(Run& run, Tally& tally)
{
    const QString write = QStringLiteral("update lab.dbo.samples set COMPONENT_CODE = 'GIVEN UP' where RACK_ID = 101"
                                         " and (%1) > 0")
                              .arg(Runaway);
    for (int i = 0; i < 10; ++i) {
        ++tally.cases;
        std::unique_ptr<Connection> connection = run.connect(1);
        if (!connection)
            continue;
        connection->execute(i % 2 ? write : Runaway);
        if (connection->execute(RackQuery) == nullptr)
            ++tally.hangs;
    }
    const ws::labdb::ResultTable stored = run.served->lab->sql().query(
        QStringLiteral("SELECT count(*) FROM lab_samples WHERE COMPONENT_CODE = 'GIVEN UP'"));
    if (stored.rows.value(0).value(0).toLongLong() != 0)
        std::printf("  a cancelled write was stored\n");
}

// Random framing and payloads from clients that never log in.
void malformed(Run& run, Tally& tally)
{
    QRandomGenerator random(20261213);
    for (int i = 0; i < 2000; ++i) {
        ++tally.cases;
        std::unique_ptr<QTcpSocket> socket = run.rawConnection();
        QByteArray bytes(int(random.bounded(1, 600)), Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        if (random.bounded(2) == 0 && bytes.size() >= 8) {
            static const char types[] = {0x01, 0x03, 0x06, 0x0E, 0x10, 0x12};
            bytes[0] = types[random.bounded(6)];
            bytes[1] = char(random.bounded(2));
        }
        if (socket->state() != QAbstractSocket::ConnectedState)
            continue;
        socket->write(bytes);
        socket->waitForBytesWritten(1000);
        if (i % 100 == 0 && !run.alive())
            return;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Run run;
    if (!run.ready()) {
        std::printf("labdb serve did not start: %s\n", qPrintable(run.failure()));
        return 1;
    }
    std::printf("labdb serve %s\n", qPrintable(ServeOptions.join(u' ')));
    run.part("1 nesting 9000 deep", [&](Tally& t) { deepNesting(run, t); });
    run.part("2 idle and slow connections", [&](Tally& t) { idleAndSlow(run, t); });
    run.part("3 16 MB pre-login messages", [&](Tally& t) { bigPreLogins(run, t); });
    run.part("4 huge and runaway answers", [&](Tally& t) { hugeAnswers(run, t); });
    run.part("5 cancelled reads and writes", [&](Tally& t) { cancels(run, t); });
    run.part("malformed packets", [&](Tally& t) { malformed(run, t); });
    std::printf("%-30s cases %5d  crashes %d  hangs %d\n", "total", run.total.cases, run.total.crashes,
                run.total.hangs);
    return run.total.crashes + run.total.hangs == 0 ? 0 : 1;
}
