/*
 * Writes the weighing journal as one hash-chained line file per day, and keeps going when the
 * folder cannot be written. append() stamps a record, queues it, and calls writePending(), which
 * writes the queue in order and stops at the first failure. What is left waits for the retry timer
 * or the next append. write() relies on a cached end of the day's file, which readEnd() rebuilds
 * whenever the file may have changed, and fail() tells a failure once until a full write-out
 * clears it.
 */
#include "journal/Journal.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace ws::journal {

namespace {

const QString NotWritten = QStringLiteral(
    "The weighing journal cannot be written in %1: %2\r\n\r\nWeighing goes on. The journal's records are "
    "kept and written as soon as the folder can be written again; ask IT to look at the folder.");

} // namespace

Journal::Journal(const QString& folder, const platform::Clock& clock, const QString& station, core::Dialogs& screen)
    : journalFolder(folder)
    , clock(clock)
    , station(station)
    , trail(screen)
    , screen(screen)
    , syncFile([](int descriptor) { return ::fsync(descriptor) == 0; })
{
    // Started only after a failed write, and stopped once the queue is empty.
    retry.setInterval(RetryMs);
    connect(&retry, &QTimer::timeout, this, &Journal::writePending);
}

Journal::~Journal()
{
    // One last try. Whatever is still queued goes to stderr, each line numbered 0 and chained to
    // FirstPrev, since no file end is known.
    if (writePending())
        return;
    // The last place left for them.
    std::fprintf(stderr, "weighstation: %d journal record(s) could not be written in %s:\n", int(pending.size()),
                 qPrintable(journalFolder));
    for (const Pending& entry : pending)
        std::fputs(JournalRecord::line(entry.record.body(0, JournalRecord::FirstPrev)).constData(), stderr);
}

QString Journal::fileName(const QDate& day)
{
    return QStringLiteral("journal-%1.jsonl").arg(day.toString(Qt::ISODate));
}

QString Journal::folderFor(const QString& configured, const QString& programFolder)
{
    return configured.isEmpty() ? QDir(programFolder).filePath(QStringLiteral("journal")) : configured;
}

QString Journal::fileFor(const QDate& day) const
{
    return QDir(journalFolder).filePath(fileName(day));
}

QString Journal::timeText(const QDateTime& time)
{
    // Fixing the time to its own offset from UTC keeps the clock reading and makes the ISO text
    // include that offset.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

void Journal::append(const JournalRecord& record)
{
    const QDateTime now = clock.now();
    JournalRecord stamped(record.event());
    stamped.set(QStringLiteral("time"), timeText(now)).set(QStringLiteral("station"), station);
    for (const auto& field : record.fields())
        stamped.set(field.first, field.second);
    // The day is taken now, so a record kept through a failure still goes to the file of the day
    // it happened, even when written past midnight.
    pending.append({now.date(), stamped});
    // Going through the queue means a new record is never written ahead of older ones still
    // waiting.
    writePending();
}

bool Journal::writePending()
{
    while (!pending.isEmpty()) {
        if (!write(pending.first())) {
            retry.start();
            return false;
        }
        pending.removeFirst();
    }
    retry.stop();
    // Cleared only when everything is written, so the next failure is told again.
    failureText.clear();
    return true;
}

bool Journal::write(const Pending& entry)
{
    const QString path = fileFor(entry.day);
    if (!QFileInfo(journalFolder).isDir()) {
        fail(QStringLiteral("the folder does not exist."));
        return false;
    }
    // Read the file's end again whenever it may have changed behind the journal's back.
    if ((end.path != path || end.size != QFileInfo(path).size()) && !readEnd(path))
        return false;
    // What the laboratory did is the owner's only, as the database file is.
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner)) {
        fail(file.errorString());
        return false;
    }
    // The permissions given to open() only apply to a new file, so an existing one loses its group
    // and other bits here.
    if (file.permissions() & others)
        file.setPermissions(file.permissions() & ~others);
    // Each line carries the next sequence number and the previous line's hash, e.g. seq 42 after a
    // file ending at 41.
    const QByteArray body = entry.record.body(end.seq + 1, end.hash);
    // A line cut off by a crash is left as it is (the check shows it); the next starts afresh.
    const QByteArray text = (end.cutOff ? QByteArray("\n") : QByteArray()) + JournalRecord::line(body);
    const qint64 before = file.size();
    const bool written = file.write(text) == text.size() && file.flush();
    if (!written || !syncFile(file.handle())) {
        const QString reason = written ? qt_error_string(errno) : file.errorString();
        // No half line stays behind.
        file.resize(before);
        file.close();
        // Cleared so that the next try reads the file's end afresh.
        end.path.clear();
        fail(reason);
        return false;
    }
    file.close();
    end.seq += 1;
    end.hash = JournalRecord::hashOf(body);
    end.size = before + text.size();
    end.cutOff = false;
    return true;
}

bool Journal::readEnd(const QString& path)
{
    end = FileEnd();
    QFile file(path);
    if (file.exists() && !file.open(QIODevice::ReadOnly)) {
        fail(file.errorString());
        return false;
    }
    const QByteArray content = file.isOpen() ? file.readAll() : QByteArray();
    end.path = path;
    end.size = content.size();
    end.hash = JournalRecord::FirstPrev;
    end.seq = 0;
    const QList<QByteArray> lines = content.split('\n');
    // The last complete line carries the chain on.
    for (qsizetype i = lines.size() - 2; i >= 0; --i) {
        const QByteArray& line = lines[i];
        const qsizetype at = line.lastIndexOf(JournalRecord::HashKey);
        const qsizetype seqEnd = line.indexOf(',');
        if (at < 0 || !line.startsWith("{\"seq\":") || seqEnd < 0)
            continue;
        end.hash = line.mid(at + JournalRecord::HashKey.size(), 64);
        // The sequence number sits between the 7 characters of {"seq": and the first comma.
        end.seq = line.mid(7, seqEnd - 7).toLongLong();
        break;
    }
    // A file that does not end with a newline ends in a line cut off.
    end.cutOff = !content.isEmpty() && !content.endsWith('\n');
    return true;
}

void Journal::fail(const QString& reason)
{
    if (!failureText.isEmpty())
        return;
    failureText = reason;
    // Told after the action under way has finished, never in the middle of a weighing.
    const QString message = NotWritten.arg(QDir::toNativeSeparators(journalFolder), reason);
    // singleShot(0) defers the alert to the event loop, after the current action has returned.
    QTimer::singleShot(0, this, [this, message] { screen.alert(message); });
}

} // namespace ws::journal
