/*
 * Gives each test a freshly opened embedded demo laboratory and turns results into text, so tests
 * compare plain strings. rows() runs through DemoLab::run and fails the test on any error entry;
 * both column() overloads share text().
 */
#include "support/DemoLabTest.h"

namespace ws::support {

void DemoLabTest::SetUp()
{
    start(Backend::Embedded);
}

void DemoLabTest::start(Backend backend)
{
    // ASSERT_TRUE returns from start on failure, so SetUp stops there and prints the open's
    // reason.
    ASSERT_TRUE(open(backend)) << reason.toStdString();
}

labdb::ResultTable DemoLabTest::rows(const QString& sql)
{
    const labdb::ExecutionResult result = run(sql);
    EXPECT_FALSE(result.raised) << sql.toStdString();
    // Each error entry is reported as its own failure, even when the statement was not raised.
    for (const db::DbError& e : result.errors)
        ADD_FAILURE() << "Error[" << e.number << "] " << e.description.toStdString() << " for " << sql.toStdString();
    return result.table;
}

QString DemoLabTest::text(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

QStringList DemoLabTest::column(const labdb::ResultTable& table, const QString& name)
{
    QStringList values;
    for (int r = 0; r < table.rows.size(); ++r)
        values.append(text(table.value(r, name)));
    return values;
}

QStringList DemoLabTest::column(db::Recordset rows, const QString& name)
{
    QStringList values;
    for (; !rows.eof(); rows.moveNext())
        values.append(text(rows.field(name)));
    return values;
}

} // namespace ws::support
