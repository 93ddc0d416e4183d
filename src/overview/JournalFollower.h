#pragma once

#include "overview/StationDay.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QFile;

namespace ws::overview {

// One journal file followed as the station appends to it: each call reads only the lines added
// since the one before, checking each against the chain, and adds them to the day. The whole
// file is read again after any change other than an append, and every FullCheckEvery calls, so
// that a line changed in place is found too. A file that fails the check is not read past the
// break; a file that cannot be read says why.
class JournalFollower {
public:
    static constexpr int FullCheckEvery = 30;

    explicit JournalFollower(const QString& path);

    void follow();

    QString path() const { return filePath; }
    const StationDay& day() const { return today; }
    // Why the file cannot be trusted or read, as a sentence; "" while it is intact.
    QString problem() const;
    // The file fails the chain check (it can be read).
    bool broken() const { return readError.isEmpty() && brokenLine > 0; }

private:
    void restart();
    // Whether the last line read is still where it was, as it was: the file only grew.
    bool onlyGrew(QFile& file) const;
    // Adds the whole lines of text, read from the offset; stops at the first broken one.
    void consume(const QByteArray& text);

    QString filePath;
    StationDay today;
    qint64 offset = 0;    // where the next line starts
    qint64 lines = 0;     // lines read and found whole
    QByteArray prevHash;
    QByteArray lastLine;
    qint64 seenSize = -1;
    QDateTime seenModified;
    bool partEnd = false; // the file ended in part of a line when last read
    int calls = 0;
    int brokenLine = 0;
    QString brokenReason;
    QString readError;
};

} // namespace ws::overview
