#pragma once

#include "batches/Batch.h"
#include "platform/ManualClock.h"
#include "support/ScriptedDb.h"

#include <gtest/gtest.h>

#include <functional>

namespace ws::batches {

// A batch record on the scripted database and dialogs: every statement sent and every message
// shown is recorded.
class BatchFixture : public ::testing::Test, public support::ScriptedDb {
protected:
    // Appends a position in memory the way the batch forms do.
    void addPosition(int position, const QVariant& id, const QString& type, const QVariant& weight,
                     const QVariant& employee)
    {
        batch.Add_New_Batch_Sample(QVariant(), position, id, type, weight, QVariant(), QVariant(),
                                   QVariant(), QVariant(), employee);
    }

    // The statements a batch record of its own sends for the call: the texts from their one source.
    static QStringList sentBy(const std::function<void(Batch&)>& call)
    {
        return ScriptedDb::sentBy([&](ScriptedDb& other) {
            Batch record(other.db, other.session, other.dialogs, [] { return qint16(1234); });
            call(record);
        });
    }

    // Every field of a position, in the order Add_New_Batch_Sample takes them.
    static QVariantList fieldsOf(const Samples& item)
    {
        return {item.Batch_Id(), int(item.Position()), item.Sample_ID(),  item.Sample_Type(),
                item.Weight(),   item.KV40C_Actual(),  item.KV40C_Fluid(), item.Extra(),
                item.Extra_1(),  item.Emp_Num()};
    }

    platform::ManualClock clock{QDateTime(QDate(2026, 12, 1), QTime(8, 0))};
    qint16 operatorNumber = 1234;
    Batch batch{db, session, dialogs, [this] { return operatorNumber; }};
};

} // namespace ws::batches
