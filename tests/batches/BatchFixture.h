#pragma once

#include "batches/Batch.h"
#include "db/ScriptedConnectionFactory.h"
#include "db/dbModule.h"
#include "platform/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "core/Session.h"

#include <gtest/gtest.h>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace ws::batches {

// A batch record wired to scripted connections and dialogs: every statement sent and every
// message shown is recorded.
class BatchFixture : public ::testing::Test {
protected:
    BatchFixture() { session.ConnectString = QStringLiteral("DSN=lab;UID=scale;QuotedID=No"); }

    // One answer row with these columns, for the next command.
    void answerNext(const QStringList& columns, const QList<QVariantList>& rows)
    {
        factory.replies.append(db::ScriptedReply{false, false, {}, columns, rows});
    }

    // Appends a position in memory the way the batch forms do.
    void addPosition(int position, const QVariant& id, const QString& type, const QVariant& weight,
                     const QVariant& employee)
    {
        batch.Add_New_Batch_Sample(QVariant(), position, id, type, weight, QVariant(), QVariant(),
                                   QVariant(), QVariant(), employee);
    }

    core::Session session;
    support::ScriptedDialogs dialogs;
    db::ScriptedConnectionFactory factory;
    db::dbModule db{session, dialogs, factory};
    platform::ManualClock clock{QDateTime(QDate(2026, 12, 1), QTime(8, 0))};
    qint16 operatorNumber = 1234;
    Batch batch{db, session, dialogs, clock, [this] { return operatorNumber; }};
};

} // namespace ws::batches
