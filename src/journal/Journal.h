#pragma once

#include "journal/JournalRecord.h"
#include "journal/MessageTrail.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace ws::platform { class Clock; }

namespace ws::journal {

// The weighing journal: one file a day in its folder ("journal-YYYY-MM-DD.jsonl"), one JSON
// line per event, each chained to the one before by its SHA-256 (docs/journal.md). A line is
// appended, flushed and synced before append() returns.
//
// Its own failure (folder missing, disk full, read-only) never stops the station: the records
// are kept in memory, written in order when the folder can be written again (tried at the next
// record and every few seconds), and the failure is told once through the dialogs.
class Journal : public QObject {
    Q_OBJECT
public:
    static constexpr int RetryMs = 5000;
    // Makes what was written to an open file durable; false (with errno set) when the disk refuses.
    using Sync = std::function<bool(int descriptor)>;

    // station names the machine in every record. screen is where the failure is told.
    Journal(const QString& folder, const platform::Clock& clock, const QString& station, core::Dialogs& screen);
    ~Journal() override;

    // The station's dialogs, remembering what was shown (see MessageTrail).
    MessageTrail& dialogs() { return trail; }
    // fsync unless set: a test counts what is made durable, and when.
    void setSync(Sync sync) { syncFile = std::move(sync); }

    void append(const JournalRecord& record);
    // Writes the records kept after a failure; true when none is left.
    bool writePending();

    QString folder() const { return journalFolder; }
    QString fileFor(const QDate& day) const;
    int pendingCount() const { return int(pending.size()); }
    // Why the journal cannot be written now, or "".
    QString failure() const { return failureText; }

    static QString fileName(const QDate& day);
    // The folder site.ini names ([journal] folder), or "journal" in the program folder.
    static QString folderFor(const QString& configured, const QString& programFolder);
    // The time as a record carries it: ISO 8601 with milliseconds and the offset from UTC.
    static QString timeText(const QDateTime& time);

private:
    struct Pending {
        QDate day;
        JournalRecord record;
    };
    struct FileEnd {
        QString path;
        qint64 size = -1;
        qint64 seq = 0;
        QByteArray hash;
        bool cutOff = false; // the file ends in a line cut off by a crash
    };

    bool write(const Pending& entry);
    bool readEnd(const QString& path);
    void fail(const QString& reason);

    QString journalFolder;
    const platform::Clock& clock;
    QString station;
    MessageTrail trail;
    core::Dialogs& screen;
    QList<Pending> pending;
    FileEnd end;
    QString failureText;
    QTimer retry;
    Sync syncFile;
};

} // namespace ws::journal
