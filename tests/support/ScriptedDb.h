#pragma once

#include "db/ScriptedConnectionFactory.h"
#include "db/dbModule.h"
#include "support/ScriptedDialogs.h"
#include "core/Session.h"

// A session whose database is scripted: every statement sent is recorded in
// factory.statements, answers are queued with answer() or given by prefix.
struct ScriptedDb {
    ws::core::Session session;
    ws::support::ScriptedDialogs dialogs;
    ws::db::ScriptedConnectionFactory factory;
    ws::db::dbModule db{session, dialogs, factory};

    ScriptedDb() { session.ConnectString = QStringLiteral("DSN=lab;QuotedID=No"); }

    // The next command answers these rows.
    void answer(const QStringList& columns, const QList<QVariantList>& rows)
    {
        factory.replies.append(ws::db::ScriptedReply{false, false, {}, columns, rows});
    }
    // The next command raises an error.
    void fail()
    {
        factory.replies.append(
            ws::db::ScriptedReply{false, true, {{102, QStringLiteral("Incorrect syntax")}}, {}, {}});
    }
};
