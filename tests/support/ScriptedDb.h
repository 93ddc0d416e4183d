#pragma once

#include "core/Session.h"
#include "db/ScriptedConnectionFactory.h"
#include "db/dbModule.h"
#include "support/ScriptedDialogs.h"

#include <functional>

namespace ws::support {

// A session whose database is scripted: every statement sent is recorded in factory.statements;
// answers are queued with answer() and fail(), or set by prefix on the factory.
class ScriptedDb {
public:
    ScriptedDb();
    ScriptedDb(const ScriptedDb&) = delete;
    ScriptedDb& operator=(const ScriptedDb&) = delete;

    // The next command answers these rows.
    void answer(const QStringList& columns, const QList<QVariantList>& rows);
    // The next command raises an error.
    void fail();
    // The next command raises the driver's time-out.
    void timeOut();
    // The next command runs and reports this many changed rows (-1: the database does not say).
    void changes(qint64 rows);

    // The statements a record sends when called on a scripted database that answers nothing:
    // the station's texts from their one source, for sending them elsewhere.
    static QStringList sentBy(const std::function<void(ScriptedDb&)>& call);

    core::Session session;
    ScriptedDialogs dialogs;
    db::ScriptedConnectionFactory factory;
    db::dbModule db{session, dialogs, factory};
};

} // namespace ws::support
