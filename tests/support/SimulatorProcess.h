#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The one way tests and benchmarks run balance-sim: started with its arguments, its device read
// from its first line, and (with start) the station's end of that device opened raw here.
// Every wait has a generous limit that only guards against a hang; tests assert on content.
class SimulatorProcess {
public:
    static constexpr int guardMs = 10000;

    ~SimulatorProcess();

    // Starts the simulator and reads the device it names, leaving the device to a driver.
    bool launch(const QStringList& arguments);
    // Starts the simulator and opens the device it names; false if either fails.
    bool start(const QStringList& arguments);
    // Runs the simulator until it ends on its own (arguments it refuses); false at the guard limit.
    bool runToEnd(const QStringList& arguments);
    QProcess& process() { return simulator; }
    QString devicePath() const { return path; }

    // The next complete line from the balance (CR LF included), or nullopt at the guard limit.
    std::optional<QByteArray> nextLine();
    // Reads lines until one satisfies the predicate; the lines before it go to *skipped.
    std::optional<QByteArray> lineWhere(const std::function<bool(const QByteArray&)>& wanted,
                                        QList<QByteArray>* skipped = nullptr);
    // The next piece that arrives (kept for the line reads too).
    QByteArray nextPiece();
    // The reads that made up the next line, in order.
    QList<QByteArray> nextLineAsRead();
    // Everything that arrives within the given time (a window for checking that nothing comes).
    QByteArray bytesWithin(int ms);
    // Reads until the balance has been quiet for the given time.
    void drainUntilQuietFor(int ms);
    void sendToBalance(const QByteArray& bytes);

    // A command on standard input and the simulator's answer on standard output.
    QByteArray command(const QByteArray& line);
    // The next line the simulator writes on standard error.
    QByteArray errorLine();
    // Waits for the simulator to end on its own.
    bool waitForExit();

private:
    QByteArray readWithin(int ms);
    QByteArray lineFrom(QProcess::ProcessChannel channel);

    QProcess simulator;
    QString path;
    int device = -1;
    QByteArray pending;
};
