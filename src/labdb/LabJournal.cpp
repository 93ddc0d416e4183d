#include "labdb/LabJournal.h"

#include "labdb/SqlError.h"
#include "labdb/SqlLexer.h"
#include "labdb/SqliteDb.h"

#include <algorithm>

namespace ws::labdb {

namespace {

const QString Masked = QStringLiteral("'********'");
const QString Withheld = QStringLiteral("(a statement naming a password that could not be read; not kept)");
const QString RestWithheld = QStringLiteral("(the rest is not kept: it may quote a password)");

bool namesPassword(const QString& text)
{
    return text.contains(QLatin1String("password"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("pwd"), Qt::CaseInsensitive);
}

// Where the text literal starting at `start` (N'...' or '...') ends, one past its closing quote.
qsizetype literalEnd(const QString& statement, qsizetype start)
{
    qsizetype pos = statement.indexOf(QLatin1Char('\''), start) + 1;
    while (pos < statement.size()) {
        if (statement.at(pos) != QLatin1Char('\''))
            ++pos;
        else if (pos + 1 < statement.size() && statement.at(pos + 1) == QLatin1Char('\''))
            pos += 2;
        else
            return pos + 1;
    }
    return statement.size();
}

// The value of an argument whose name says what it is, and that is not a password.
bool namedOtherValue(const QList<SqlToken>& tokens, qsizetype i)
{
    return i >= 2 && tokens.at(i - 1).isSymbol("=") && tokens.at(i - 2).kind == SqlToken::Variable
        && !namesPassword(tokens.at(i - 2).text);
}

// An error about a statement that names a password may quote a piece of it.
QString outcomeWithoutPasswords(const QString& statement, const QString& outcome)
{
    const qsizetype quote = outcome.indexOf(QLatin1Char('\''));
    if (quote < 0 || !namesPassword(statement))
        return outcome;
    return outcome.left(quote) + RestWithheld;
}

} // namespace

LabJournal::LabJournal(SqliteDb& db)
    : db(db)
{
}

void LabJournal::record(const QDateTime& at, const QString& statement, const QString& outcome)
{
    db.exec(QStringLiteral("INSERT INTO labdb_journal (AT, STATEMENT, OUTCOME) VALUES (?, ?, ?)"),
            {at, withoutPasswords(statement), outcomeWithoutPasswords(statement, outcome)});
}

QString LabJournal::withoutPasswords(const QString& statement)
{
    if (!namesPassword(statement))
        return statement;
    QList<SqlToken> tokens;
    try {
        tokens = tokenize(statement);
    } catch (const SqlError&) {
        return Withheld;
    }
    QString kept;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).kind != SqlToken::String || namedOtherValue(tokens, i))
            continue;
        kept += statement.mid(copied, tokens.at(i).offset - copied) + Masked;
        copied = literalEnd(statement, tokens.at(i).offset);
    }
    return kept + statement.mid(copied);
}

QList<JournalEntry> LabJournal::entries(int limit)
{
    const ResultTable table = db.query(
        QStringLiteral("SELECT ID, AT, STATEMENT, OUTCOME FROM labdb_journal ORDER BY ID DESC LIMIT ?"),
        {limit > 0 ? limit : -1});
    QList<JournalEntry> result;
    for (const QVariantList& row : table.rows)
        result.append(JournalEntry{row.at(0).toLongLong(), row.at(1).toDateTime(), row.at(2).toString(),
                                   row.at(3).toString()});
    std::reverse(result.begin(), result.end());
    return result;
}

void LabJournal::clear()
{
    db.exec(QStringLiteral("DELETE FROM labdb_journal"));
}

} // namespace ws::labdb
