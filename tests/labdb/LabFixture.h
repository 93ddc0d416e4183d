#pragma once

#include "db/Connection.h"
#include "labdb/LabDatabase.h"
#include "labdb/StationConnectionFactory.h"
#include "platform/ManualClock.h"

#include <QTemporaryDir>

#include <ostream>

#include <gtest/gtest.h>

#include <memory>

// Shows texts in test failures.
inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}

namespace ws::labdb::test {

// A fresh demo laboratory per test, in its own folder, reached the way a station reaches it:
// through the station's connection factory with an "Embedded=" connect string.
class LabFixture : public ::testing::Test {
protected:
    void SetUp() override;

    QString dbPath() const;
    QString connectString() const;

    // Opens a connection, runs one statement, keeps the connection's errors.
    ExecutionResult run(const QString& sql);
    // The rows of a statement that must run without any error entry.
    ResultTable rows(const QString& sql);

    QTemporaryDir dir;
    std::shared_ptr<platform::ManualClock> clock =
        std::make_shared<platform::ManualClock>(QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
    StationConnectionFactory factory;
    std::unique_ptr<LabDatabase> direct; // the creating handle, for looking into tables
};

// Text of a value as a test compares it (dates in the stored form).
QString text(const QVariant& value);

} // namespace ws::labdb::test
