#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace ws::labdb {

class SqliteDb;

// One statement as a station sent it, and what became of it.
struct JournalEntry {
    qint64 id = 0;
    QDateTime at;
    QString statement;
    QString outcome;
};

// Every statement received, kept in the database file, so that anyone can see exactly what a
// station sent: exactly but for passwords, which never reach the journal.
class LabJournal {
public:
    explicit LabJournal(SqliteDb& db);

    void record(const QDateTime& at, const QString& statement, const QString& outcome);
    // The statement as the journal keeps it: in a statement that names a password, every text
    // is masked but the values of arguments named for something else; a text that cannot be
    // read is not kept at all.
    static QString withoutPasswords(const QString& statement);
    // The last `limit` entries (all when 0), oldest first.
    QList<JournalEntry> entries(int limit = 0);
    void clear();

private:
    SqliteDb& db;
};

} // namespace ws::labdb
