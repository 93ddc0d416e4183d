#pragma once

#include "labdb/SqliteDb.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace ws::labdb {

// One statement as a station sent it, and what became of it.
struct JournalEntry {
    qint64 id = 0;
    QDateTime at;
    QString statement;
    QString outcome;
};

// Every statement received, so that anyone can see exactly what a station sent: exactly but
// for passwords, which never reach the journal. It is kept in a file of its own beside the
// database file and written on a handle of its own, outside any transaction a client holds on
// the laboratory's data: journaling a statement never waits for the data's write lock, and a
// read never takes it. Entries that files of an earlier format kept in the database file are
// read before the others; a database made anew in the place of one removed goes on with its
// journal.
class LabJournal {
public:
    explicit LabJournal(SqliteDb& database);

    // The journal's file beside a database file.
    static QString fileFor(const QString& databasePath);
    // Opens the journal's file, making it (readable by its owner only) when it is missing.
    bool open(const QString& databasePath, QString* reason);

    // Throws SqlError when the entry cannot be written.
    void record(const QDateTime& at, const QString& statement, const QString& outcome);
    // The statement as the journal keeps it: in a statement that names a password, every text
    // is masked but the values of arguments named for something else; a text that cannot be
    // read is not kept at all.
    static QString withoutPasswords(const QString& statement);
    // The last `limit` entries (all when 0), oldest first.
    QList<JournalEntry> entries(int limit = 0);
    void clear();

private:
    bool hasEarlierEntries();

    SqliteDb& database;
    SqliteDb own;
};

} // namespace ws::labdb
