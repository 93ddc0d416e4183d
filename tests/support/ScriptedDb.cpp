/*
 * Queues scripted replies on the factory, one for each coming command, in the order the helpers
 * are called. sentBy runs a call on a throwaway instance and returns the statements it sent.
 */
#include "support/ScriptedDb.h"

namespace ws::support {

ScriptedDb::ScriptedDb()
{
    session.ConnectString = QStringLiteral("DSN=lab;UID=scale;QuotedID=No");
}

void ScriptedDb::answer(const QStringList& columns, const QList<QVariantList>& rows)
{
    factory.replies.append(db::ScriptedReply{false, false, {}, columns, rows});
}

void ScriptedDb::fail()
{
    // Error number 102 with a syntax message, queued behind any replies already waiting.
    factory.replies.append(db::ScriptedReply{false, true, {{102, QStringLiteral("Incorrect syntax")}}, {}, {}});
}

void ScriptedDb::timeOut()
{
    factory.replies.append(
        db::ScriptedReply{false, true, {{db::DB_TIMEOUT_ERROR, QStringLiteral("Query timeout expired")}}, {}, {}});
}

void ScriptedDb::changes(qint64 rows)
{
    db::ScriptedReply reply;
    // The other reply fields keep their defaults; only the changed-row count is set.
    reply.rowsChanged = rows;
    factory.replies.append(reply);
}

QStringList ScriptedDb::sentBy(const std::function<void(ScriptedDb&)>& call)
{
    // A fresh instance with no replies queued, so only this call's statements come back.
    ScriptedDb scripted;
    call(scripted);
    return scripted.factory.statements;
}

} // namespace ws::support
