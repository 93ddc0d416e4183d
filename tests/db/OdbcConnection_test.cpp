/*
 * Integration tests of the ODBC connection layer and of dbModule on top of it. They run against a
 * fresh SQLite database file in a temporary folder, reached through the SQLite ODBC driver. Each
 * test opens connections with OdbcConnectionFactory, runs statements with execute, and reads
 * cursors, changed-row counts and the error list kept for the last command. The dbModule tests set
 * the Session connect string and check that a failure shows an alert and yields a closed recordset
 * or false. They also check that a later good connect string works again.
 */
#include "db/OdbcConnectionFactory.h"
#include "db/dbModule.h"
#include "support/ScriptedDialogs.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ws::db;

namespace {

// A fresh SQLite database file per test, reached through the SQLite ODBC driver.
struct OdbcTest : ::testing::Test {
    // Builds a connect string for the given driver and this test's database file. The timeout goes
    // into the Timeout key, so a small value makes a blocked connection give up quickly.
    QString connectString(const QString& driver = QStringLiteral("SQLite3"), int timeout = 1000) const
    {
        return QStringLiteral("Driver=%1;Database=%2;Timeout=%3")
            .arg(driver, folder.filePath(QStringLiteral("lab.db")))
            .arg(timeout);
    }

    // Creates and opens a connection, failing the test if it does not open.
    std::unique_ptr<Connection> opened(const QString& text)
    {
        std::unique_ptr<Connection> connection = factory.create(text);
        EXPECT_TRUE(connection->open(text, 20, 300));
        return connection;
    }

    // Runs a statement that must succeed and leave no error records.
    void run(Connection& connection, const QString& sql)
    {
        EXPECT_NE(connection.execute(sql), nullptr) << sql.toStdString();
        EXPECT_TRUE(connection.errors().isEmpty()) << sql.toStdString();
    }

    // A QTemporaryDir removes its folder when the fixture ends, so every test starts from an empty
    // database file.
    QTemporaryDir folder;
    OdbcConnectionFactory factory;
};

} // namespace

// Statements without a result set still give a cursor, one with no columns that fetches nothing.
TEST_F(OdbcTest, StatementWithoutColumnsGivesAnEmptyCursor)
{
    auto connection = opened(connectString());
    const QString statements[] = {
        QStringLiteral("create table t(a integer)"),
        QStringLiteral("insert into t values(1)"),
        QStringLiteral("update t set a = 2 where a = 99"),
    };
    for (const QString& sql : statements) {
        std::unique_ptr<Cursor> cursor = connection->execute(sql);
        ASSERT_NE(cursor, nullptr) << sql.toStdString();
        EXPECT_TRUE(cursor->columns().isEmpty());
        EXPECT_FALSE(cursor->fetch());
        EXPECT_TRUE(connection->errors().isEmpty());
    }
}

TEST_F(OdbcTest, ChangedRowsAreCountedForWritesOnly)
{
    auto connection = opened(connectString());
    run(*connection, QStringLiteral("create table t(a integer)"));
    // The second insert copies the one existing row, so it changes 1. The unconditional update and
    // the delete each touch both rows, and the non-matching update touches none.
    const std::pair<QString, qint64> statements[] = {
        {QStringLiteral("insert into t values(1)"), 1},
        {QStringLiteral("insert into t select a + 1 from t"), 1},
        {QStringLiteral("update t set a = 5 where a = 99"), 0},
        {QStringLiteral("update t set a = 5"), 2},
        {QStringLiteral("delete from t where a = 5"), 2},
    };
    for (const auto& [sql, changed] : statements) {
        run(*connection, sql);
        EXPECT_EQ(connection->rowsChanged(), changed) << sql.toStdString();
    }
    // A failed statement sets the count to -1.
    EXPECT_EQ(connection->execute(QStringLiteral("selct")), nullptr);
    EXPECT_EQ(connection->rowsChanged(), -1);
}

TEST_F(OdbcTest, ValuesComeBackTypedAndNullsAsNull)
{
    // Twenty thousand non-ASCII characters check that a long text column is read back whole.
    const QString longText(20000, QChar(u'ä'));
    auto connection = opened(connectString());
    run(*connection, QStringLiteral("create table Samples(Lab_Id integer, Name text, Weight real, "
                                    "Entered datetime, Raw blob, Note varchar(10))"));
    run(*connection, QStringLiteral("insert into Samples values(4711, 'Müller', 1.2345, '2024-03-05 10:11:12', "
                                    "x'00ff', null)"));
    run(*connection, QStringLiteral("insert into Samples values(-7, '%1', null, null, null, '')").arg(longText));

    // Descending order puts 4711 first and -7 second.
    std::unique_ptr<Cursor> cursor = connection->execute(QStringLiteral("select * from Samples order by Lab_Id desc"));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->columns(),
              QStringList({"Lab_Id", "Name", "Weight", "Entered", "Raw", "Note"}));
    ASSERT_TRUE(cursor->fetch());
    // Integer columns come back as qlonglong, real as double, datetime text as QDateTime, and blob
    // as QByteArray including its zero byte. SQL null comes back as a null QVariant.
    const QVariantList first{qlonglong(4711), QStringLiteral("Müller"), 1.2345,
                             QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)), QByteArray("\x00\xff", 2), QVariant()};
    for (int column = 0; column < first.size(); ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(cursor->value(column), first.at(column));
        // Nullness is compared as well as the value for each column.
        EXPECT_EQ(cursor->value(column).isNull(), first.at(column).isNull());
    }
    ASSERT_TRUE(cursor->fetch());
    EXPECT_EQ(cursor->value(0), QVariant(qlonglong(-7)));
    EXPECT_EQ(cursor->value(1).toString(), longText);
    for (int column : {2, 3, 4})
        EXPECT_TRUE(cursor->value(column).isNull()) << column;
    // An empty string in a varchar column stays a non-null empty text, unlike the null columns
    // just before it.
    EXPECT_FALSE(cursor->value(5).isNull());
    EXPECT_EQ(cursor->value(5).toString(), QString());
    // Fetching past the end keeps returning false.
    EXPECT_FALSE(cursor->fetch());
    EXPECT_FALSE(cursor->fetch());
}

// Each failure makes execute return null and leaves one error record whose number and text come
// from the driver, e.g. number 1 for an unknown table.
TEST_F(OdbcTest, FailingStatementRaisesWithTheDriversRecords)
{
    struct Case {
        QString sql;
        DbErrorList expected;
    };
    const Case cases[] = {
        {QStringLiteral("select * from missing"), {{1, QStringLiteral("[SQLite]no such table: missing (1)")}}},
        {QStringLiteral("selct 1"), {{1, QStringLiteral("[SQLite]near \"selct\": syntax error (1)")}}},
    };
    auto connection = opened(connectString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(connection->execute(c.sql), nullptr);
        const DbErrorList errors = connection->errors();
        ASSERT_EQ(errors.size(), c.expected.size());
        for (int i = 0; i < errors.size(); ++i) {
            EXPECT_EQ(errors.at(i).number, c.expected.at(i).number);
            EXPECT_EQ(errors.at(i).description, c.expected.at(i).description);
        }
    }
    // The list belongs to the last command only.
    EXPECT_NE(connection->execute(QStringLiteral("select 1")), nullptr);
    EXPECT_TRUE(connection->errors().isEmpty());
}

// The holder's exclusive transaction locks the file. The second connection, with a timeout of 1,
// fails with the driver's own number 5 rather than the timeout number.
TEST_F(OdbcTest, LockedDatabaseIsAnErrorButNotATimeOut)
{
    auto holder = opened(connectString());
    run(*holder, QStringLiteral("create table t(a integer)"));
    run(*holder, QStringLiteral("begin exclusive transaction"));
    auto waiting = opened(connectString(QStringLiteral("SQLite3"), 1));
    EXPECT_EQ(waiting->execute(QStringLiteral("select * from t")), nullptr);
    ASSERT_EQ(waiting->errors().size(), 1);
    EXPECT_EQ(waiting->errors().first().number, 5);
}

// errorNumber maps only the state HYT00 to DB_TIMEOUT_ERROR, whatever the native number. Every
// other state, HYT01 included, keeps the native number.
TEST_F(OdbcTest, OnlyTheTimeOutStateCarriesTheTimeOutNumber)
{
    struct Case {
        const char* state;
        qint32 native;
        qint32 expected;
    };
    const Case cases[] = {
        {"HYT00", 0, DB_TIMEOUT_ERROR},
        {"HYT00", 1222, DB_TIMEOUT_ERROR},
        {"HYT01", 0, 0},
        {"HY000", 5, 5},
        {"42000", 2812, 2812},
        {"01000", 5701, 5701},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OdbcHandle::errorNumber(QString::fromLatin1(c.state), c.native), c.expected) << c.state;
}

// A connection that failed to open records the driver manager's message. A later execute returns
// null, and its own error replaces the first one.
TEST_F(OdbcTest, UnknownDriverIsAReportedFailure)
{
    std::unique_ptr<Connection> connection = factory.create(QString());
    EXPECT_FALSE(connection->open(connectString(QStringLiteral("NoSuchDriver")), 20, 300));
    ASSERT_EQ(connection->errors().size(), 1);
    EXPECT_EQ(connection->errors().first().description,
              QStringLiteral("[unixODBC][Driver Manager]Can't open lib 'NoSuchDriver' : file not found"));
    EXPECT_EQ(connection->execute(QStringLiteral("select 1")), nullptr);
    ASSERT_EQ(connection->errors().size(), 1);
    EXPECT_EQ(connection->errors().first().description, QStringLiteral("The database connection is not open."));
}

// dbModule reaches the database through session.ConnectString. Exec_SQL reports whether a
// statement ran, and Get_Recordset gives a recordset read with field and text.
TEST_F(OdbcTest, DatabaseModuleRoundTripsThroughTheDriver)
{
    ws::core::Session session;
    ws::support::ScriptedDialogs dialogs;
    dbModule db(session, dialogs, factory);
    session.ConnectString = connectString();

    EXPECT_TRUE(db.Exec_SQL(QStringLiteral("create table Rack(Rack_Id integer, Holder text)"), true));
    EXPECT_TRUE(db.Exec_SQL(QStringLiteral("insert into Rack values(12, 'SCALE'), (13, null)"), true));
    EXPECT_FALSE(db.Exec_SQL(QStringLiteral("insert into Nowhere values(1)"), true));

    Recordset rs = db.Get_Recordset(QStringLiteral("select Rack_Id, Holder from Rack order by Rack_Id"), true);
    ASSERT_TRUE(rs.isOpen());
    ASSERT_FALSE(rs.eof());
    // Field lookup ignores letter case, so "RACK_ID" and "holder" both find their columns.
    EXPECT_EQ(rs.field(QStringLiteral("RACK_ID")).toInt(), 12);
    EXPECT_EQ(rs.text(QStringLiteral("holder")), QStringLiteral("SCALE"));
    rs.moveNext();
    ASSERT_FALSE(rs.eof());
    EXPECT_TRUE(rs.field(QStringLiteral("Holder")).isNull());
    // text gives an empty string for a null field.
    EXPECT_EQ(rs.text(QStringLiteral("Holder")), QString());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.close();

    EXPECT_FALSE(db.Get_Recordset(QStringLiteral("select * from Nowhere"), true).isOpen());
    // Each failed command showed the driver's text.
    ASSERT_EQ(dialogs.alerts.size(), 2);
    // The two alerts come from the failed insert and the failed select. Both start with "Error["
    // and name the missing table.
    for (const QString& alert : dialogs.alerts) {
        EXPECT_TRUE(alert.startsWith(QStringLiteral("Error["))) << alert.toStdString();
        EXPECT_TRUE(alert.contains(QStringLiteral("Nowhere"))) << alert.toStdString();
    }
}

TEST_F(OdbcTest, DatabaseModuleReportsAnUnknownDriverAndGoesOn)
{
    ws::core::Session session;
    ws::support::ScriptedDialogs dialogs;
    dbModule db(session, dialogs, factory);
    // A password key is appended to the connect string, yet the expected alert holds only the
    // fixed message and the driver manager text.
    session.ConnectString = connectString(QStringLiteral("NoSuchDriver")) + QStringLiteral(";PWD=s3cret");

    EXPECT_FALSE(db.Get_Recordset(QStringLiteral("select 1"), true).isOpen());
    EXPECT_FALSE(db.Exec_SQL(QStringLiteral("select 1"), false));
    // Get_Recordset and Exec_SQL both show this same alert, Exec_SQL even with false as its second
    // argument.
    const QString expected = QStringLiteral(
        "The laboratory database could not be opened, so this action was not carried out. "
        "Check the network connection and try again; if it keeps failing, call IT support.\r\n\r\n"
        "[unixODBC][Driver Manager]Can't open lib 'NoSuchDriver' : file not found");
    EXPECT_EQ(dialogs.alerts, QStringList({expected, expected}));

    session.ConnectString = connectString();
    // Setting a good connect string on the same dbModule works again without creating a new one.
    EXPECT_EQ(db.Get_Recordset(QStringLiteral("select 7 as n"), true).field(QStringLiteral("N")).toInt(), 7);
}

// The holder's open transaction is dropped when its connection goes, so a new reader counts no
// rows.
TEST_F(OdbcTest, UnfinishedWorkIsRolledBackWhenTheConnectionGoes)
{
    auto holder = opened(connectString());
    run(*holder, QStringLiteral("create table t(a integer)"));
    run(*holder, QStringLiteral("begin transaction"));
    run(*holder, QStringLiteral("insert into t values(1)"));
    holder.reset();

    auto reader = opened(connectString());
    std::unique_ptr<Cursor> cursor = reader->execute(QStringLiteral("select count(*) as n from t"));
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(cursor->fetch());
    EXPECT_EQ(cursor->value(0).toInt(), 0);
}

TEST_F(OdbcTest, ErrorWhileRowsAreReadFailsTheWholeCommand)
{
    // Stepping row by row, the driver meets the overflow only when the third row is fetched.
    const QString stepping = connectString() + QStringLiteral(";StepAPI=1");
    auto connection = opened(stepping);
    run(*connection, QStringLiteral("create table t(a integer)"));
    // The smallest 64-bit integer has no positive counterpart, so abs fails on the third row.
    run(*connection, QStringLiteral("insert into t values(1), (2), (-9223372036854775808), (4)"));
    const QString query = QStringLiteral("select abs(a) as v from t order by rowid");

    // Although two rows could be read first, execute returns null rather than a partial cursor.
    EXPECT_EQ(connection->execute(query), nullptr);
    ASSERT_FALSE(connection->errors().isEmpty());
    EXPECT_TRUE(connection->errors().first().description.contains(QStringLiteral("integer overflow")))
        << connection->errors().first().description.toStdString();

    ws::core::Session session;
    ws::support::ScriptedDialogs dialogs;
    dbModule db(session, dialogs, factory);
    session.ConnectString = stepping;
    // Through dbModule the same failure yields a closed recordset at eof and false from Exec_SQL.
    Recordset rs = db.Get_Recordset(query, true);
    EXPECT_FALSE(rs.isOpen());
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(db.Exec_SQL(query, true));
}

// Column names keep their non-ASCII letters and blanks, and field lookup is case-insensitive for
// them too, so "größe" finds "Größe".
TEST_F(OdbcTest, ColumnNamesWithLettersBeyondAsciiAreFoundByName)
{
    ws::core::Session session;
    ws::support::ScriptedDialogs dialogs;
    dbModule db(session, dialogs, factory);
    session.ConnectString = connectString();
    Recordset rs = db.Get_Recordset(QStringLiteral("select 1 as \"Größe\", 2 as \"中文\", 3 as \"Probe Nr\""), true);
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.columns(), QStringList({QStringLiteral("Größe"), QStringLiteral("中文"), QStringLiteral("Probe Nr")}));
    EXPECT_EQ(rs.field(QStringLiteral("größe")).toInt(), 1);
    EXPECT_EQ(rs.field(QStringLiteral("中文")).toInt(), 2);
    EXPECT_EQ(rs.field(QStringLiteral("probe nr")).toInt(), 3);
}

// The process time zone is switched to one whose spring clock change skips 02:30 local time on
// that day. The old zone is restored before any check, so a failed assertion cannot leave it set.
TEST_F(OdbcTest, TimeInTheSpringGapKeepsItsReading)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    auto connection = opened(connectString());
    run(*connection, QStringLiteral("create table t(at datetime)"));
    run(*connection, QStringLiteral("insert into t values('2024-03-31 02:30:00'), ('2024-03-31 03:30:00')"));
    std::unique_ptr<Cursor> cursor = connection->execute(QStringLiteral("select at from t order by rowid"));
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(cursor->fetch());
    const QDateTime inGap = cursor->value(0).toDateTime();
    ASSERT_TRUE(cursor->fetch());
    const QDateTime after = cursor->value(0).toDateTime();
    qputenv("TZ", zone);
    tzset();

    // The reading in the gap keeps its date and 02:30 instead of being moved, and it still sorts
    // before the 03:30 row.
    ASSERT_TRUE(inGap.isValid());
    EXPECT_EQ(inGap.date(), QDate(2024, 3, 31));
    EXPECT_EQ(inGap.time(), QTime(2, 30));
    EXPECT_EQ(inGap.toString(QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2024-03-31 02:30"));
    EXPECT_LT(inGap, after);
}
