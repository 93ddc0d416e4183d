#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace ws::journal {

// Whether a journal file is as the station wrote it: every line whole and in order, numbered
// from 1, its hash that of its text, and chained to the line before.
class JournalCheck {
public:
    struct Outcome {
        bool intact = false;
        int lines = 0;      // lines read
        int brokenLine = 0; // the first line that is not as written (from 1), or 0
        QString reason;     // what is wrong with it
    };

    static Outcome checkText(const QByteArray& content);
    // What is wrong with one line (without its newline), given the number it must carry and the
    // hash of the line before; "" when nothing is. hash and record receive the line's own hash
    // and its fields.
    static QString lineFault(const QByteArray& line, qint64 seq, const QByteArray& prevHash, QByteArray& hash,
                             QJsonObject& record);
    // Why a file whose last line has no newline is not whole.
    static const QString CutOff;
    static Outcome checkFile(const QString& path);
    // The sentence the command line prints for an outcome.
    static QString describe(const QString& path, const Outcome& outcome);

    // weighstation --check-journal FILE: 0 intact, 1 broken, 2 unreadable or misused.
    static int main(const QStringList& arguments);
};

} // namespace ws::journal
