/*
 * Keeps a log of every statement received, in a SQLite file of its own named after the database
 * file with "-statements" added and opened on its own handle in WAL mode. Before a row is written,
 * record masks the text literals of any statement that names a password and cuts the outcome at
 * its first quote. entries reads the newest rows of that file and, when the database file still
 * holds an earlier labdb_journal table, fills the rest of the limit from it, returning everything
 * oldest first. clear empties both.
 */
#include "labdb/LabJournal.h"

#include "labdb/SqlError.h"
#include "labdb/SqlLexer.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ws::labdb {

namespace {

const QString Masked = QStringLiteral("'********'");
// Another station's entry is written in microseconds: a longer wait means the file is in trouble.
constexpr int JournalWait = 10000;
const QString Entries = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS journal (ID INTEGER PRIMARY KEY, AT DATETIME NOT NULL, STATEMENT TEXT NOT NULL, "
    "OUTCOME TEXT NOT NULL)");
const QString Withheld = QStringLiteral("(a statement naming a password that could not be read; not kept)");
const QString RestWithheld = QStringLiteral("(the rest is not kept: it may quote a password)");

// A case-insensitive substring search, so a statement that merely mentions either word anywhere
// counts as naming a password.
bool namesPassword(const QString& text)
{
    return text.contains(QLatin1String("password"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("pwd"), Qt::CaseInsensitive);
}

// Where the text literal starting at `start` (N'...' or '...') ends, one past its closing quote.
qsizetype literalEnd(const QString& statement, qsizetype start)
{
    // The scan starts after the first quote at or after start, which steps over an N prefix. A
    // doubled quote is an escaped quote and is passed over: in 'it''s' the '' is skipped and the
    // result is one past the last quote.
    qsizetype pos = statement.indexOf(QLatin1Char('\''), start) + 1;
    while (pos < statement.size()) {
        if (statement.at(pos) != QLatin1Char('\''))
            ++pos;
        else if (pos + 1 < statement.size() && statement.at(pos + 1) == QLatin1Char('\''))
            pos += 2;
        else
            return pos + 1;
    }
    // An unterminated literal runs to the end, so nothing after it is copied back.
    return statement.size();
}

// The value of an argument whose name says what it is, and that is not a password.
bool namedOtherValue(const QList<SqlToken>& tokens, qsizetype i)
{
    // In @lab = 'X1' the string has "=" before it and the variable @lab before that, so it is
    // kept; in @pwd = 'x' or in a bare 'x' it is masked.
    return i >= 2 && tokens.at(i - 1).isSymbol("=") && tokens.at(i - 2).kind == SqlToken::Variable
        && !namesPassword(tokens.at(i - 2).text);
}

// An error about a statement that names a password may quote a piece of it.
QString outcomeWithoutPasswords(const QString& statement, const QString& outcome)
{
    const qsizetype quote = outcome.indexOf(QLatin1Char('\''));
    // Without a quote in the outcome, or a password in the statement, the outcome is kept whole.
    if (quote < 0 || !namesPassword(statement))
        return outcome;
    return outcome.left(quote) + RestWithheld;
}

} // namespace

LabJournal::LabJournal(SqliteDb& database)
    : database(database)
{
}

QString LabJournal::fileFor(const QString& databasePath)
{
    return databasePath + QStringLiteral("-statements");
}

bool LabJournal::open(const QString& databasePath, QString* reason)
{
    const QString path = fileFor(databasePath);
    // It holds what stations sent: made readable by its owner only, as the database file is
    // (another process may just have made it).
    QFile file(path);
    // NewOnly fails when the file already exists, so existence is checked again before this counts
    // as a failure.
    const bool made = QFileInfo::exists(path)
        || file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
        || QFileInfo::exists(path);
    if (!made) {
        if (reason)
            *reason = QStringLiteral("Cannot create the statement journal \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    // The QFile is used only to create the file with owner-only permissions; it is closed before
    // the SQLite handle opens the same path.
    file.close();
    QString why;
    if (!own.open(path, false, &why)) {
        if (reason)
            *reason = QStringLiteral("Cannot open the statement journal \"%1\": %2").arg(path, why);
        return false;
    }
    try {
        own.setBusyTimeout(JournalWait);
        // In WAL mode, readers of the journal do not wait on a connection that is writing to it.
        own.script(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; ") + Entries);
    } catch (const SqlError& e) {
        if (reason)
            *reason = QStringLiteral("Cannot open the statement journal \"%1\": %2").arg(path, e.message);
        return false;
    }
    return true;
}

void LabJournal::record(const QDateTime& at, const QString& statement, const QString& outcome)
{
    own.exec(QStringLiteral("INSERT INTO journal (AT, STATEMENT, OUTCOME) VALUES (?, ?, ?)"),
             {at, withoutPasswords(statement), outcomeWithoutPasswords(statement, outcome)});
}

QString LabJournal::withoutPasswords(const QString& statement)
{
    // A statement that names no password is kept exactly as sent.
    if (!namesPassword(statement))
        return statement;
    QList<SqlToken> tokens;
    try {
        tokens = tokenize(statement);
    } catch (const SqlError&) {
        // If the lexer cannot split the statement, its literals cannot be found, so the whole
        // statement is replaced.
        return Withheld;
    }
    QString kept;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // copied marks how much of the original has been carried over. Text between literals is
        // copied unchanged and each masked literal becomes Masked. For example, EXEC p @pwd =
        // 'abc', @lab = 'X1' becomes EXEC p @pwd = '********', @lab = 'X1'.
        if (tokens.at(i).kind != SqlToken::String || namedOtherValue(tokens, i))
            continue;
        kept += statement.mid(copied, tokens.at(i).offset - copied) + Masked;
        copied = literalEnd(statement, tokens.at(i).offset);
    }
    return kept + statement.mid(copied);
}

QList<JournalEntry> LabJournal::entries(int limit)
{
    const QString newest = QStringLiteral("SELECT ID, AT, STATEMENT, OUTCOME FROM %1 ORDER BY ID DESC LIMIT ?");
    // A limit of 0 or less is bound as -1, which SQLite reads as no limit.
    QList<QVariantList> rows = own.query(newest.arg(QStringLiteral("journal")), {limit > 0 ? limit : -1}).rows;
    // Shows how many rows the journal file fell short: a limit of 10 with 7 rows found asks for 3
    // earlier ones. With no limit it is -1, so every earlier row is read as well.
    const qsizetype missing = limit > 0 ? limit - rows.size() : -1;
    if (missing != 0 && hasEarlierEntries())
        rows += database.query(newest.arg(QStringLiteral("labdb_journal")), {missing}).rows;
    QList<JournalEntry> result;
    for (const QVariantList& row : std::as_const(rows))
        result.append(JournalEntry{row.at(0).toLongLong(), row.at(1).toDateTime(), row.at(2).toString(),
                                   row.at(3).toString()});
    // The rows came newest first, with the journal file's rows before the older table's, so
    // reversing them puts the oldest first.
    std::reverse(result.begin(), result.end());
    return result;
}

void LabJournal::clear()
{
    own.exec(QStringLiteral("DELETE FROM journal"));
    // The older table is emptied only when it exists.
    if (hasEarlierEntries())
        database.exec(QStringLiteral("DELETE FROM labdb_journal"));
}

bool LabJournal::hasEarlierEntries()
{
    return !database
                .query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'labdb_journal'"))
                .rows.isEmpty();
}

} // namespace ws::labdb
