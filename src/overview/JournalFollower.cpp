/*
 * Follows one journal file across calls, keeping the offset, line count, previous hash and last
 * line between them. Each follow() checks only the whole lines that are new against the chain and
 * adds them to the day. follow() chooses whether to skip, append or restart from the top.
 * consume() walks the lines and stops at the first fault, and problem() turns a read error or a
 * break into a sentence.
 */
#include "overview/JournalFollower.h"

#include "journal/JournalCheck.h"
#include "journal/JournalRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

namespace ws::overview {

using journal::JournalCheck;

JournalFollower::JournalFollower(const QString& path)
    : filePath(path)
    , prevHash(journal::JournalRecord::FirstPrev)
{
}

QString JournalFollower::problem() const
{
    JournalCheck::Outcome outcome;
    if (!readError.isEmpty())
        outcome.reason = readError;
    else if (brokenLine > 0)
        outcome = {false, brokenLine, brokenLine, brokenReason};
    else
        return QString();
    return JournalCheck::describe(filePath, outcome);
}

void JournalFollower::follow()
{
    // calls counts from 1, so with FullCheckEvery at 30 the 30th, 60th and later calls reread the
    // whole file even when it looks unchanged.
    const bool fullCheck = ++calls % FullCheckEvery == 0;
    const QFileInfo info(filePath);
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    if (!fullCheck && readError.isEmpty() && size == seenSize && modified == seenModified) {
        // A part of a line still there one call later was not being written: it was cut off.
        if (partEnd && brokenLine == 0) {
            brokenLine = int(lines + 1);
            brokenReason = JournalCheck::CutOff;
        }
        return;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        readError = info.exists() ? file.errorString() : QStringLiteral("the file is no longer there");
        return;
    }
    // An append is assumed only when nothing was broken or unreadable, the file grew past the size
    // seen, and the last line read still sits unchanged just before the offset. Anything else
    // rereads from the start.
    const bool appended = !fullCheck && readError.isEmpty() && brokenLine == 0 && seenSize >= 0 && size > seenSize
        && onlyGrew(file);
    readError.clear();
    if (!appended)
        restart();
    seenSize = size;
    seenModified = modified;
    // Once a break is found, no further reading happens until a restart.
    if (brokenLine > 0 || !file.seek(offset))
        return;
    consume(file.read(size - offset));
}

void JournalFollower::restart()
{
    today = StationDay();
    offset = 0;
    lines = 0;
    prevHash = journal::JournalRecord::FirstPrev;
    lastLine.clear();
    partEnd = false;
    brokenLine = 0;
    brokenReason.clear();
}

bool JournalFollower::onlyGrew(QFile& file) const
{
    if (offset == 0)
        return true;
    // The last whole line ends, with its newline, just before offset. For example, with offset 120
    // and a 19-byte line, bytes 100 to 119 are compared.
    const qint64 start = offset - lastLine.size() - 1;
    return file.seek(start) && file.read(lastLine.size() + 1) == lastLine + '\n';
}

void JournalFollower::consume(const QByteArray& text)
{
    qsizetype start = 0;
    for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', start)) {
        const QByteArray line = text.mid(start, end - start);
        QByteArray hash;
        QJsonObject record;
        const QString fault = JournalCheck::lineFault(line, lines + 1, prevHash, hash, record);
        if (!fault.isEmpty()) {
            brokenLine = int(lines + 1);
            brokenReason = fault;
            return;
        }
        ++lines;
        prevHash = hash;
        lastLine = line;
        offset += line.size() + 1;
        today.add(record);
        start = end + 1;
    }
    // A trailing piece without a newline is not consumed. offset stays at its start, so the next
    // call reads it again once it is whole.
    partEnd = start < text.size();
}

} // namespace ws::overview
