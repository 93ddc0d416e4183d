/*
 * Gives each test a newly created demo laboratory database in a temporary folder and runs SQL
 * against it through the station connection factory. SetUp creates the database with the fixture's
 * manual clock and hands the same clock to the factory. run opens a new connection for every
 * statement and gathers columns, rows and the connection's errors into an ExecutionResult. rows
 * wraps run and turns a raise or any error entry into a test failure, and text renders values for
 * comparison.
 */
#include "LabFixture.h"

#include "labdb/DemoLaboratory.h"


namespace ws::labdb::test {

void LabFixture::SetUp()
{
    // Without a valid folder, dbPath would point nowhere, so the test stops here.
    ASSERT_TRUE(dir.isValid());
    QString reason;
    // On failure reason is filled in and shown by the assertion below.
    direct = DemoLaboratory::create(dbPath(), dir.path(), &reason, clock);
    ASSERT_TRUE(direct) << reason.toStdString();
    // Statements run through the factory then see the same manual time as the created database.
    factory.setClock(clock);
}

QString LabFixture::dbPath() const
{
    return dir.filePath(QStringLiteral("lab.db"));
}

QString LabFixture::connectString() const
{
    // A folder /tmp/x gives "Embedded=/tmp/x/lab.db;".
    return QStringLiteral("Embedded=") + dbPath() + u';';
}

ExecutionResult LabFixture::run(const QString& sql)
{
    ExecutionResult result;
    std::unique_ptr<db::Connection> connection = factory.create(connectString());
    // A failed open marks the result raised, keeps the errors and leaves the table empty.
    if (!connection->open(connectString(), 20, 300)) {
        result.raised = true;
        result.errors = connection->errors();
        return result;
    }
    std::unique_ptr<db::Cursor> cursor = connection->execute(sql);
    // Errors are kept even when a cursor comes back, so a statement can run without raising and
    // still report entries.
    result.errors = connection->errors();
    if (!cursor) {
        result.raised = true;
        return result;
    }
    result.table.columns = cursor->columns();
    while (cursor->fetch()) {
        QVariantList row;
        for (int i = 0; i < result.table.columns.size(); ++i)
            row.append(cursor->value(i));
        result.table.rows.append(row);
    }
    return result;
}

ResultTable LabFixture::rows(const QString& sql)
{
    const ExecutionResult result = run(sql);
    // EXPECT rather than ASSERT, so every error entry below is also reported and the table is
    // still returned.
    EXPECT_FALSE(result.raised) << sql.toStdString();
    for (const db::DbError& e : result.errors)
        ADD_FAILURE() << "Error[" << e.number << "] " << e.description.toStdString() << " for " << sql.toStdString();
    return result.table;
}

QString text(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    // Dates are cut to whole seconds; other types fall back to QVariant::toString.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

} // namespace ws::labdb::test
