#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

namespace ws::platform { class Clock; }

namespace ws::balance {

class ScaleObj;

// For IT staff: opens the balance exactly as the station does and prints, one line each, every
// initialisation message and every line the balance sends, until interrupted or for a number of
// seconds. Exit status 0 when the balance was active at the end.
class BalanceMonitor {
public:
    struct Options {
        QString home;   // program folder; the executable's folder when empty
        QString device; // replaces the device the port number of "Software.ini" maps to; with
                        // no valid number there, the device is opened as port 1
        int seconds = 0; // 0: until SIGINT or SIGTERM
    };

    // Reads "--home DIR", "--device PATH" and "--seconds N" (the program name comes first);
    // nothing and a message in `error` for anything else.
    static std::optional<Options> parseArguments(const QStringList& arguments, QString* error);
    // Parses, runs and answers the exit status (2 for bad arguments); output goes to stdout.
    static int main(const QStringList& arguments);

    BalanceMonitor(QTextStream& out, const platform::Clock& clock);
    int run(const Options& options);

private:
    void printEvent(qint16 errorNumber, bool success, const QString& message);
    void printLine(const ScaleObj& scale, const QString& line);
    void printDropped(const ScaleObj& scale, int length);
    QString stamp() const;

    QTextStream& out;
    const platform::Clock& clock;
};

} // namespace ws::balance
