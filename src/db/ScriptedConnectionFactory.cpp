/*
 * Hands out scripted connections. create returns a FailedConnection when the front reply says the
 * open fails, and otherwise a ScriptedConnection that records each connect string and command text
 * in the factory's lists. Each execute asks nextReply for its answer, which comes from the queued
 * replies first, then the first matching prefix answer, then the responder, and finally an empty
 * reply. The cursor it returns walks the reply's rows in order.
 */
#include "db/ScriptedConnectionFactory.h"

namespace ws::db {

namespace {

class ScriptedCursor : public Cursor {
public:
    ScriptedCursor(QStringList columns, QList<QVariantList> rows)
        : names(std::move(columns))
        , data(std::move(rows))
    {
    }
    QStringList columns() const override { return names; }
    // current starts at -1, so the first fetch moves to row 0; with no rows, the first fetch
    // already returns false.
    bool fetch() override { return ++current < data.size(); }
    // A column past the end of the row gives a null QVariant. This must only be called after a
    // fetch that returned true.
    QVariant value(int column) const override { return data.at(current).value(column); }

private:
    QStringList names;
    QList<QVariantList> data;
    int current = -1;
};

} // namespace

class ScriptedConnection : public Connection {
public:
    explicit ScriptedConnection(ScriptedConnectionFactory& factory)
        : factory(factory)
    {
    }

    bool open(const QString& connectString, int, int) override
    {
        factory.connectStrings.append(connectString);
        return true;
    }

    std::unique_ptr<Cursor> execute(const QString& sql) override
    {
        factory.statements.append(sql);
        const ScriptedReply reply = factory.nextReply(sql);
        // The reply's errors replace those left by the previous command.
        lastErrors = reply.errors;
        // A raised command reports -1 changed rows, whatever the reply said.
        changed = reply.raises ? -1 : reply.rowsChanged;
        if (reply.raises)
            return nullptr;
        return std::make_unique<ScriptedCursor>(reply.columns, reply.rows);
    }

    DbErrorList errors() const override { return lastErrors; }
    qint64 rowsChanged() const override { return changed; }

private:
    ScriptedConnectionFactory& factory;
    DbErrorList lastErrors;
    qint64 changed = -1;
};

namespace {

// A connection whose open fails: the next reply asked for it.
class FailedConnection : public Connection {
public:
    FailedConnection(QStringList& opens, DbErrorList errorList)
        : opens(opens)
        , errorList(std::move(errorList))
    {
    }
    bool open(const QString& connectString, int, int) override
    {
        opens.append(connectString);
        return false;
    }
    std::unique_ptr<Cursor> execute(const QString&) override { return nullptr; }
    DbErrorList errors() const override { return errorList; }

private:
    QStringList& opens;
    DbErrorList errorList;
};

} // namespace

std::unique_ptr<Connection> ScriptedConnectionFactory::create(const QString&)
{
    if (!replies.isEmpty() && replies.first().openFails)
        return std::make_unique<FailedConnection>(connectStrings, replies.takeFirst().errors);
    return std::make_unique<ScriptedConnection>(*this);
}

void ScriptedConnectionFactory::answerPrefix(const QString& prefix, const QStringList& columns,
                                             const QList<QVariantList>& rows)
{
    prefixAnswers.append(PrefixAnswer{prefix, columns, rows});
}

ScriptedReply ScriptedConnectionFactory::nextReply(const QString& sql)
{
    if (!replies.isEmpty())
        return replies.takeFirst();
    for (const PrefixAnswer& answer : prefixAnswers) {
        // Prefixes are checked case-sensitively in the order they were added, and the first match
        // wins.
        if (sql.startsWith(answer.prefix))
            return ScriptedReply{false, false, {}, answer.columns, answer.rows};
    }
    if (responder)
        return responder(sql);
    // Without a responder, the reply is an empty result with no columns.
    return ScriptedReply{};
}

} // namespace ws::db
