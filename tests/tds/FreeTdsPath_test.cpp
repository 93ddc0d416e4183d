/*
 * Runs the station's database code, through the FreeTDS ODBC driver, against a labdb server
 * process serving a fresh demo laboratory, and checks rows, column types, errors, time-outs,
 * logins, transactions and cancels as a client sees them. Each test gets its own ServedLab through
 * the fixture. Faults are added to the served lab's fault list, and the lab's journal tells how
 * often a statement reached the server. dbModule runs commands with its retries and shows failures
 * through ScriptedDialogs, whose alerts the tests count. A few tests bypass the driver with
 * OdbcClient or a raw TDS socket to control transactions, cancels and malformed packets.
 */
#include "support/ServedLab.h"

#include "db/OdbcConnectionFactory.h"
#include "db/OdbcHandle.h"
#include "db/dbModule.h"
#include "support/OdbcClient.h"
#include "support/RawTdsClient.h"
#include "tds/ServerErrors.h"
#include "support/ScriptedDialogs.h"

#include <sqlext.h>

#include <QDateTime>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <ctime>
#include <thread>

using namespace ws::db;
using ws::labdb::LabFault;

namespace ws::tds::test {

using support::ServedLab;

namespace {

// Every fault added by addFault matches this query through its text "RACK_ID = 101"; the demo lab
// answers it with 24 rows.
const QString RackQuery = QStringLiteral(
    "select LAB_ID, WORK_ORDER_NO, RECEIVED_DATETIME from lab.dbo.samples (nolock) where RACK_ID = 101 order by POSITION");

// Connections whose command time-out is one second, so that a stall ends soon.
class QuickTimeoutFactory : public ConnectionFactory {
public:
    std::unique_ptr<Connection> create(const QString& connectString) override
    {
        // Each connection is a real ODBC connection wrapped so that only its command time-out
        // changes.
        return std::make_unique<QuickTimeout>(odbc.create(connectString));
    }

private:
    class QuickTimeout : public Connection {
    public:
        explicit QuickTimeout(std::unique_ptr<Connection> inner)
            : inner(std::move(inner))
        {
        }
        // Whatever command time-out is asked for, one second is passed on; the connection time-out
        // goes through unchanged.
        bool open(const QString& connectString, int, int connectionTimeout) override
        {
            return inner->open(connectString, 1, connectionTimeout);
        }
        std::unique_ptr<Cursor> execute(const QString& sql) override { return inner->execute(sql); }
        DbErrorList errors() const override { return inner->errors(); }

    private:
        std::unique_ptr<Connection> inner;
    };

    OdbcConnectionFactory odbc;
};

struct FreeTdsTest : ::testing::Test {
    void SetUp() override
    {
        // ASSERT here stops the test when the server did not start, with the server's own output
        // as the message.
        ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
        // The session's connect string is what every dbModule built in a test connects with.
        session.ConnectString = served.connectString();
    }

    std::unique_ptr<Connection> opened(int commandTimeout = 20)
    {
        std::unique_ptr<Connection> connection = factory.create(served.connectString());
        // EXPECT rather than ASSERT because a gtest ASSERT cannot return a value; a failed open
        // still hands back the connection so the test's checks can report its errors.
        EXPECT_TRUE(connection->open(served.connectString(), commandTimeout, 300));
        return connection;
    }

    void addFault(LabFault::Kind kind, int number, const QString& message, std::optional<int> afterRows,
                  bool laterResult = false)
    {
        // A number of 0 keeps the kind's default number and message. afterRows lets the fault
        // strike after that many rows, and nullopt leaves it unset.
        LabFault fault = LabFault::withDefaults(kind);
        fault.match = QStringLiteral("RACK_ID = 101");
        if (number != 0) {
            fault.number = number;
            fault.message = message;
        }
        fault.afterRows = afterRows;
        fault.laterResult = laterResult;
        served.lab->faults().add(fault);
    }

    // How often the server was sent the statement.
    int received(const QString& sql)
    {
        int count = 0;
        // Counts exact matches among the journal's statements, so each retry shows as one more
        // entry.
        for (const ws::labdb::JournalEntry& entry : served.lab->journal().entries())
            count += entry.statement == sql ? 1 : 0;
        return count;
    }

    ServedLab served;
    OdbcConnectionFactory factory;
    ws::core::Session session;
    ws::support::ScriptedDialogs dialogs;
};

// The SQL types a client is told for a statement's columns, before it reads any row.
QList<SQLSMALLINT> describedTypes(const QString& connectString, const QString& sql)
{
    // Raw ODBC calls are used because the driver's description of the columns is wanted before any
    // fetch; a failed connect or statement yields an empty list.
    std::shared_ptr<OdbcHandle> env = OdbcHandle::allocate(SQL_HANDLE_ENV, nullptr);
    // ODBC 3 behaviour must be set on the environment before a connection handle is allocated from
    // it.
    SQLSetEnvAttr(env->get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    std::shared_ptr<OdbcHandle> dbc = OdbcHandle::allocate(SQL_HANDLE_DBC, env);
    QByteArray connect = connectString.toUtf8();
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc->get(), nullptr, reinterpret_cast<SQLCHAR*>(connect.data()),
                                        SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
        return {};
    std::shared_ptr<OdbcHandle> statement = OdbcHandle::allocate(SQL_HANDLE_STMT, dbc);
    QByteArray text = sql.toUtf8();
    QList<SQLSMALLINT> types;
    SQLSMALLINT count = 0;
    if (SQL_SUCCEEDED(SQLExecDirect(statement->get(), reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS))
        && SQL_SUCCEEDED(SQLNumResultCols(statement->get(), &count))) {
        for (SQLUSMALLINT column = 1; column <= count; ++column) {
            SQLLEN concise = 0;
            // The concise type reports datetime columns as SQL_TYPE_TIMESTAMP, the form the
            // expected lists below use.
            SQLColAttribute(statement->get(), column, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &concise);
            types.append(SQLSMALLINT(concise));
        }
    }
    statement.reset(); // a statement handle goes before its connection closes
    SQLDisconnect(dbc->get());
    return types;
}



TEST_F(FreeTdsTest, RowsComeBackAsOnTheEmbeddedPath)
{
    auto connection = opened();
    std::unique_ptr<Cursor> cursor = connection->execute(RackQuery);
    ASSERT_NE(cursor, nullptr) << shown(connection->errors()).toStdString();
    EXPECT_EQ(cursor->columns(), QStringList({"LAB_ID", "WORK_ORDER_NO", "RECEIVED_DATETIME"}));
    // The same query run straight on the lab, without the server, gives the rows expected over the
    // wire.
    const ws::labdb::ResultTable expected = served.lab->execute(RackQuery).table;
    // The loop then demands exactly these 24 rows from the cursor, and the fetch after it demands
    // that none follow.
    ASSERT_EQ(expected.rows.size(), 24);
    for (const QVariantList& row : expected.rows) {
        ASSERT_TRUE(cursor->fetch());
        EXPECT_EQ(cursor->value(0), row.at(0));
        EXPECT_EQ(cursor->value(1), row.at(1));
        // datetime keeps three-hundredths of a second
        EXPECT_LE(std::abs(cursor->value(2).toDateTime().msecsTo(row.at(2).toDateTime())), 2);
    }
    EXPECT_FALSE(cursor->fetch());
}

TEST_F(FreeTdsTest, ValuesOfEveryTypeTheStationReads)
{
    // This process is put in a zone where 2024-03-31 02:30 falls in the spring-forward gap, to
    // check that the time comes back with its wall-clock digits unchanged rather than moved to
    // 03:30.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // 5000 characters that take two bytes each in UTF-8, then two CJK characters and one outside
    // the Basic Multilingual Plane, which needs a surrogate pair in UTF-16.
    const QString longText = QString(5000, QChar(u'ü')) + QStringLiteral("中文😀");
    served.lab->sql().exec(QStringLiteral("UPDATE lab_samples SET KV40_ACTUAL = 1.0234, KV40_FLUID = NULL,"
                                          " RECEIVED_DATETIME = '2024-03-31 02:30:00.000', COMPONENT_CODE = ?"
                                          " WHERE LAB_ID = 5001"),
                           {longText});
    auto connection = opened();
    std::unique_ptr<Cursor> cursor = connection->execute(QStringLiteral(
        "select KV40_ACTUAL, KV40_FLUID, RECEIVED_DATETIME, COMPONENT_CODE, LAB_ID, DOPICTURE,"
        " Größe = 9223372036854775807, 中文 = 'é', [Probe Nr] = 2.5 from lab.dbo.samples where LAB_ID = 5001"));
    ASSERT_NE(cursor, nullptr) << shown(connection->errors()).toStdString();
    ASSERT_TRUE(cursor->fetch());
    const QDateTime inGap = cursor->value(2).toDateTime();
    // The zone is put back right after the value is read, before the expectations below.
    qputenv("TZ", zone);
    tzset();

    EXPECT_EQ(cursor->columns().mid(6), QStringList({"Größe", "中文", "Probe Nr"}));
    EXPECT_EQ(cursor->value(0).toString(), QStringLiteral("1.0234"));
    EXPECT_EQ(cursor->value(0).toDouble(), 1.0234);
    EXPECT_TRUE(cursor->value(1).isNull());
    EXPECT_EQ(inGap.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QStringLiteral("2024-03-31 02:30:00"));
    EXPECT_EQ(cursor->value(3).toString(), longText);
    // Integers come back as qlonglong; 9223372036854775807 is the largest 64-bit signed value, so
    // nothing of the bigint literal may be lost.
    EXPECT_EQ(cursor->value(4), QVariant(qlonglong(5001)));
    EXPECT_EQ(cursor->value(6), QVariant(qlonglong(9223372036854775807)));
    EXPECT_EQ(cursor->value(7), QVariant(QStringLiteral("é")));
    EXPECT_EQ(cursor->value(8), QVariant(2.5));
    EXPECT_FALSE(cursor->fetch());
}

TEST_F(FreeTdsTest, ErrorAfterSomeRowsFailsTheCommandWithoutRetrying)
{
    // The division error is raised after two rows have gone out.
    addFault(LabFault::Raise, 8134, QStringLiteral("Divide by zero error encountered."), 2);
    auto connection = opened();
    EXPECT_EQ(connection->execute(RackQuery), nullptr);
    EXPECT_TRUE(hasError(connection->errors(), 8134, QStringLiteral("Divide by zero error encountered.")))
        << shown(connection->errors()).toStdString();

    dbModule db(session, dialogs, factory);
    EXPECT_FALSE(db.Get_Recordset(RackQuery, true).isOpen());
    EXPECT_FALSE(db.Exec_SQL(RackQuery, true));
    // Three arrivals: one from the direct execute and one each from Get_Recordset and Exec_SQL, so
    // a raised error is never retried.
    EXPECT_EQ(received(RackQuery), 3);
    // Each failed command showed the server's text.
    ASSERT_EQ(dialogs.alerts.size(), 2);
    for (const QString& alert : dialogs.alerts)
        EXPECT_TRUE(alert.startsWith(QStringLiteral("Error[8134]\r\n\r\n"))) << alert.toStdString();
}

TEST_F(FreeTdsTest, StallAfterSomeRowsTimesOutAndIsRetriedFiveTimes)
{
    // A stall after two rows, with the kind's default number.
    addFault(LabFault::Timeout, 0, QString(), 2);
    // The quick factory lets each attempt time out after one second instead of waiting out the
    // normal command time-out.
    QuickTimeoutFactory quick;
    dbModule db(session, dialogs, quick);
    Recordset rs = db.Get_Recordset(RackQuery, true);
    EXPECT_FALSE(rs.isOpen());
    EXPECT_TRUE(rs.eof());
    // All five attempts reached the server, and every one of them stalled.
    EXPECT_EQ(received(RackQuery), 5);
    EXPECT_EQ(db.recordsetAttempts(), 0);
    // The time-out of the last attempt is said once.
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().startsWith(QStringLiteral("Error[-2147217871]\r\n\r\n")))
        << dialogs.alerts.first().toStdString();
}

TEST_F(FreeTdsTest, StallThenAnswerGivesTheSecondAttemptsRows)
{
    LabFault fault = LabFault::withDefaults(LabFault::Timeout);
    fault.match = QStringLiteral("RACK_ID = 101");
    fault.afterRows = 2;
    // remaining = 1 lets the fault strike once: the first attempt stalls and the retry is answered
    // in full.
    fault.remaining = 1;
    served.lab->faults().add(fault);
    QuickTimeoutFactory quick;
    dbModule db(session, dialogs, quick);
    Recordset rs = db.Get_Recordset(RackQuery, true);
    int rows = 0;
    for (; !rs.eof(); rs.moveNext())
        ++rows;
    EXPECT_EQ(rows, 24);
    // Two arrivals: the stalled attempt and the one that was answered.
    EXPECT_EQ(received(RackQuery), 2);
}

TEST_F(FreeTdsTest, ErrorInALaterResultFailsTheCommand)
{
    // No afterRows; laterResult makes the error come in a result after the first.
    addFault(LabFault::Raise, 50000, QStringLiteral("Rack 12 is held by WEIGH."), std::nullopt, true);
    auto connection = opened();
    EXPECT_EQ(connection->execute(RackQuery), nullptr);
    EXPECT_TRUE(hasError(connection->errors(), 50000, QStringLiteral("Rack 12 is held by WEIGH.")))
        << shown(connection->errors()).toStdString();

    dbModule db(session, dialogs, factory);
    EXPECT_FALSE(db.Exec_SQL(RackQuery, true));
    EXPECT_FALSE(db.Get_Recordset(RackQuery, true).isOpen());
}

TEST_F(FreeTdsTest, WarningIsCountedAndShownWithTheRows)
{
    // A warning with no afterRows; the rows still come back, so the recordset is not at its end.
    addFault(LabFault::Warning, 50001, QStringLiteral("Disk almost full"), std::nullopt);
    dbModule db(session, dialogs, factory);
    Recordset rs = db.Get_Recordset(RackQuery, true);
    EXPECT_FALSE(rs.eof());
    // A warning does not fail the command that ran.
    EXPECT_TRUE(db.Exec_SQL(RackQuery, false));
    // One alert in all, though both Get_Recordset and Exec_SQL ran the statement.
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().startsWith(QStringLiteral("Error[50001]\r\n\r\n")))
        << dialogs.alerts.first().toStdString();
    EXPECT_TRUE(dialogs.alerts.first().endsWith(QStringLiteral("Disk almost full\r\n\r\n\r\n")));
}

TEST_F(FreeTdsTest, WrongLoginIsRefused)
{
    const struct {
        const char* user;
        QString password;
    } cases[] = {{"station", QStringLiteral("wrong")}, {"nobody", served.password()}, {"station", QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        const QString text = served.connectString(QString::fromLatin1(c.user), c.password);
        std::unique_ptr<Connection> connection = factory.create(text);
        EXPECT_FALSE(connection->open(text, 20, 300));
        EXPECT_TRUE(hasError(connection->errors(), 18456, QStringLiteral("Login failed for user '%1'.").arg(c.user)))
            << shown(connection->errors()).toStdString();
    }
    // Through dbModule a refused login gives one alert that names the user but never contains the
    // password.
    session.ConnectString = served.connectString(QStringLiteral("station"), QStringLiteral("Wr0ngPassw0rd"));
    dbModule db(session, dialogs, factory);
    EXPECT_FALSE(db.Get_Recordset(RackQuery, true).isOpen());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().contains(QStringLiteral("Login failed for user 'station'.")));
    EXPECT_FALSE(dialogs.alerts.first().contains(QStringLiteral("Wr0ngPassw0rd")));
}

TEST_F(FreeTdsTest, AFailedLoginIsLoggedWithItsNameCutAndWithoutItsPassword)
{
    // 200 characters; the server names only the first 128, that is 100 n's and 28 m's.
    const QString name = QString(100, u'n') + QString(100, u'm');
    const QString cut = QString(100, u'n') + QString(28, u'm');
    const QString text = served.connectString(name, QStringLiteral("Wr0ngPassw0rd"));
    std::unique_ptr<Connection> connection = factory.create(text);
    EXPECT_FALSE(connection->open(text, 20, 300));
    EXPECT_TRUE(hasError(connection->errors(), 18456, QStringLiteral("Login failed for user '%1'.").arg(cut)))
        << shown(connection->errors()).toStdString();
    const QStringList lines = served.serverLog().split(u'\n', Qt::SkipEmptyParts);
    // Exactly one log line: a timestamp, a space, then the message with the cut name and the
    // client's address.
    ASSERT_EQ(lines.size(), 1) << served.serverLog().toStdString();
    EXPECT_EQ(lines.first().section(u' ', 1), QStringLiteral("Login failed from 127.0.0.1 for user '%1'.").arg(cut));
    EXPECT_TRUE(QDateTime::fromString(lines.first().section(u' ', 0, 0), Qt::ISODateWithMs).isValid());
}

TEST_F(FreeTdsTest, ANewPasswordTakesEffectAtTheNextLogin)
{
    // The first password still works before the change.
    EXPECT_NE(opened()->execute(RackQuery), nullptr);
    const QString oldText = served.connectString();
    // Changed straight in the lab's accounts while the server runs; the next login checks against
    // it.
    served.lab->accounts().set(QStringLiteral("station"), QStringLiteral("N3w password"));
    std::unique_ptr<Connection> old = factory.create(oldText);
    EXPECT_FALSE(old->open(oldText, 20, 300));
    EXPECT_TRUE(hasError(old->errors(), 18456, QStringLiteral("Login failed for user 'station'.")));
    // The name in capitals must still log in, and two logins in a row show that the first changed
    // nothing for the second.
    const QString newText = served.connectString(QStringLiteral("STATION"), QStringLiteral("N3w password"));
    for (int login = 0; login < 2; ++login) {
        std::unique_ptr<Connection> renewed = factory.create(newText);
        EXPECT_TRUE(renewed->open(newText, 20, 300)) << shown(renewed->errors()).toStdString();
    }
    // The old password stays refused after the new one has been used.
    EXPECT_FALSE(old->open(oldText, 20, 300));
}

TEST_F(FreeTdsTest, FailedOpenFaultRefusesTheLogin)
{
    LabFault fault = LabFault::withDefaults(LabFault::Open);
    // remaining = 1, so one login is refused and later ones go through.
    fault.remaining = 1;
    served.lab->faults().add(fault);
    // A login that would be refused anyway leaves the fault to a login that would succeed.
    const QString stranger = served.connectString(QStringLiteral("station"), QStringLiteral("wrong"));
    std::unique_ptr<Connection> refused = factory.create(stranger);
    EXPECT_FALSE(refused->open(stranger, 20, 300));
    EXPECT_TRUE(hasError(refused->errors(), 18456, QStringLiteral("Login failed for user 'station'.")))
        << shown(refused->errors()).toStdString();
    std::unique_ptr<Connection> connection = factory.create(served.connectString());
    EXPECT_FALSE(connection->open(served.connectString(), 20, 300));
    EXPECT_TRUE(hasError(connection->errors(), 17, QStringLiteral("SQL Server does not exist or access denied.")))
        << shown(connection->errors()).toStdString();
    // The fault has been used up, so this login and its query succeed.
    EXPECT_NE(opened()->execute(RackQuery), nullptr);
}

TEST_F(FreeTdsTest, AttentionEndsAStallAndTheConnectionGoesOn)
{
    LabFault fault = LabFault::withDefaults(LabFault::Timeout);
    fault.remaining = 1;
    served.lab->faults().add(fault);
    // opened(1) sets a command time-out of one second, so the stall ends as DB_TIMEOUT_ERROR on
    // this very connection.
    auto connection = opened(1);
    EXPECT_EQ(connection->execute(RackQuery), nullptr);
    ASSERT_FALSE(connection->errors().isEmpty());
    EXPECT_EQ(connection->errors().first().number, DB_TIMEOUT_ERROR) << shown(connection->errors()).toStdString();

    // The same connection answers the next statement, so the cancel left it usable.
    std::unique_ptr<Cursor> cursor = connection->execute(RackQuery);
    ASSERT_NE(cursor, nullptr) << shown(connection->errors()).toStdString();
    EXPECT_TRUE(cursor->fetch());
}

TEST_F(FreeTdsTest, AWriteTheClientGaveUpOnIsNotStored)
{
    // The count takes minutes.
    const QString write = QStringLiteral(
        "update lab.dbo.samples set COMPONENT_CODE = 'GIVEN UP' where RACK_ID = 101 and (select count(*) from"
        " lab.dbo.samples a, lab.dbo.samples b, lab.dbo.samples c, lab.dbo.samples d, lab.dbo.samples e) > 0");
    auto connection = opened(1);
    EXPECT_EQ(connection->execute(write), nullptr);
    ASSERT_FALSE(connection->errors().isEmpty());
    EXPECT_EQ(connection->errors().first().number, DB_TIMEOUT_ERROR) << shown(connection->errors()).toStdString();
    // The server is done with the write as soon as it is cancelled: the connection goes on.
    std::unique_ptr<Cursor> cursor = connection->execute(RackQuery);
    ASSERT_NE(cursor, nullptr) << shown(connection->errors()).toStdString();
    // One arrival: the driver did not send the write again after giving up on it.
    EXPECT_EQ(received(write), 1);
    // No row holds the code, so the cancelled update was undone.
    EXPECT_EQ(served.lab->sql()
                  .query(QStringLiteral("SELECT count(*) FROM lab_samples WHERE COMPONENT_CODE = 'GIVEN UP'"))
                  .rows.first()
                  .first(),
              QVariant(qlonglong(0)));
}

TEST_F(FreeTdsTest, AnAttentionEndsABatchInTheStatementItCameDuring)
{
    const QString before = QStringLiteral("update lab.dbo.samples set COMPONENT_CODE = 'BEFORE' where LAB_ID = 5001");
    // The count takes minutes.
    const QString slow = QStringLiteral(
        "update lab.dbo.samples set COMPONENT_CODE = 'GIVEN UP' where RACK_ID = 101 and (select count(*) from"
        " lab.dbo.samples a, lab.dbo.samples b, lab.dbo.samples c, lab.dbo.samples d, lab.dbo.samples e) > 0");
    const QString after = QStringLiteral("update lab.dbo.samples set COMPONENT_CODE = 'AFTER' where LAB_ID = 5001");
    auto connection = opened(1);
    // The three statements go as one batch, separated by "; ".
    EXPECT_EQ(connection->execute(before + QStringLiteral("; ") + slow + QStringLiteral("; ") + after), nullptr);
    ASSERT_FALSE(connection->errors().isEmpty());
    EXPECT_EQ(connection->errors().first().number, DB_TIMEOUT_ERROR) << shown(connection->errors()).toStdString();
    std::unique_ptr<Cursor> cursor = connection->execute(RackQuery);
    ASSERT_NE(cursor, nullptr) << shown(connection->errors()).toStdString();
    // The statement before the cancel stays done, the cancelled one is undone, the one after never ran.
    const auto count = [this](const char* code) {
        return served.lab->sql()
            .query(QStringLiteral("SELECT count(*) FROM lab_samples WHERE COMPONENT_CODE = ?"), {QString::fromUtf8(code)})
            .rows.first()
            .first();
    };
    EXPECT_EQ(count("BEFORE"), QVariant(qlonglong(1)));
    EXPECT_EQ(count("GIVEN UP"), QVariant(qlonglong(0)));
    EXPECT_EQ(count("AFTER"), QVariant(qlonglong(0)));
}

TEST_F(FreeTdsTest, AClientsTransactionEndsAsTheClientAsks)
{
    const struct {
        const char* name;
        SQLSMALLINT ending;      // through the driver's end of transaction, unless
        QString endingStatement; // a statement ends it
        QString stored;
    } cases[] = {
        {"rollback", SQL_ROLLBACK, QString(), QStringLiteral("BEFORE")},
        {"commit", SQL_COMMIT, QString(), QStringLiteral("IN TRANSACTION")},
        {"trancount_rollback", 0, QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK"), QStringLiteral("BEFORE")},
    };
    const QString storedQuery = QStringLiteral("SELECT WORK_ORDER_NO FROM lab_samples WHERE LAB_ID = 5001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the lab, so the row is reset before each one.
        served.lab->sql().exec(QStringLiteral("UPDATE lab_samples SET WORK_ORDER_NO = 'BEFORE' WHERE LAB_ID = 5001"));
        // A new client per case; its connection ends with the case's scope.
        support::OdbcClient client(served.connectString());
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(client.setAutocommit(false));
        ASSERT_TRUE(client.execute(
            QStringLiteral("update lab.dbo.samples set WORK_ORDER_NO = 'IN TRANSACTION' where LAB_ID = 5001")));
        // The ending statement is used when it is given, otherwise the driver's end of transaction
        // with the case's completion type.
        ASSERT_TRUE(c.endingStatement.isEmpty() ? client.endTransaction(c.ending) : client.execute(c.endingStatement));
        // Read through the lab's own SQL, outside the client's connection, so only what was
        // committed shows.
        EXPECT_EQ(served.lab->sql().query(storedQuery).rows.first().first(), QVariant(c.stored));
    }
}

TEST_F(FreeTdsTest, AProcedureInAClientsTransactionIsUndoneWithIt)
{
    const auto holder = [this] {
        return served.lab->sql().query(QStringLiteral("SELECT CURR_USER FROM labrack_racks WHERE RACK_ID = 101")).rows
            .first()
            .first();
    };
    support::OdbcClient client(served.connectString());
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(client.setAutocommit(false));
    ASSERT_TRUE(client.execute(QStringLiteral("exec labrack.dbo.rack_acquisition_upd 101, 1001, 'SCALE', 'GET'")));
    // The procedure's own commit waits for the client's.
    EXPECT_EQ(holder(), QVariant());
    ASSERT_TRUE(client.endTransaction(SQL_ROLLBACK));
    // After the rollback the rack has no holder either.
    EXPECT_EQ(holder(), QVariant());
}

TEST_F(FreeTdsTest, SeveralClientsAtOnce)
{
    LabFault fault = LabFault::withDefaults(LabFault::Timeout);
    fault.remaining = 1;
    served.lab->faults().add(fault);
    // One client stalls; the others are answered meanwhile.
    auto stalled = opened(2);
    auto first = opened();
    auto second = opened();
    std::unique_ptr<Cursor> stalledAnswer;
    std::thread waiting([&] { stalledAnswer = stalled->execute(RackQuery); });
    // 200 ms lets the stalled connection's statement reach the server first, so the single fault
    // strikes it and not the other clients.
    QThread::msleep(200);
    std::unique_ptr<Cursor> a = first->execute(RackQuery);
    std::unique_ptr<Cursor> b = second->execute(QStringLiteral("select count(*) as n from lab.dbo.samples"));
    // Joined before any ASSERT can return, since destroying a thread that is still joinable ends
    // the program.
    waiting.join();
    ASSERT_NE(a, nullptr) << shown(first->errors()).toStdString();
    ASSERT_NE(b, nullptr) << shown(second->errors()).toStdString();
    EXPECT_TRUE(a->fetch());
    EXPECT_TRUE(b->fetch());
    EXPECT_EQ(stalledAnswer, nullptr);
}

TEST_F(FreeTdsTest, BrokenClientsAreDroppedAndTheServerGoesOn)
{
    const QByteArray sends[] = {
        QByteArray("\x10\x01\x00\x0c\x00\x00\x01\x00" "abcd", 12),   // a login record cut short
        QByteArray("\x01\x01\x00\x10\x00\x00\x01\x00" "abcdefgh", 16), // a statement before any login
        QByteArray("\x12\x01\x00\x04\x00\x00\x01\x00", 8),           // a length below the header's own
        QByteArray("\xff\x01\x00\x0a\x00\x00\x01\x00zz", 10),        // a packet of no known type
    };
    // A new socket for each malformed send; the server must close every one of them.
    for (const QByteArray& bytes : sends) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), served.serverPort());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(bytes);
        socket.waitForBytesWritten(5000);
        // The server answers nothing that makes sense of it and closes the connection.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
            socket.readAll();
        // The read loop ends either when the server closes or after five seconds of silence, and
        // only the close passes.
        EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
    }
    // After all the broken clients, an ordinary client is still served.
    EXPECT_NE(opened()->execute(RackQuery), nullptr);
}

TEST_F(FreeTdsTest, StatementErrorsCarryTheServersNumbers)
{
    const struct {
        QString sql;
        qint32 number;
        QString text;
    } cases[] = {
        {QStringLiteral("exec labrack.dbo.gone"), 2812, QStringLiteral("Could not find stored procedure 'labrack.dbo.gone'.")},
        {QStringLiteral("select"), 102, QStringLiteral("Incorrect syntax near 'select'.")},
    };
    auto connection = opened();
    // One connection for all cases, so an error must not spoil the statements that follow it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(connection->execute(c.sql), nullptr);
        EXPECT_TRUE(hasError(connection->errors(), c.number, c.text)) << shown(connection->errors()).toStdString();
    }
}

TEST_F(FreeTdsTest, ColumnTypesFollowTheSchemaNotTheRows)
{
    const struct {
        QString sql;
        QList<SQLSMALLINT> types;
    } cases[] = {
        // A column that holds only nulls keeps its declared type; an expression has the server's type.
        {QStringLiteral("select KV40_FLUID, COMPONENT_CODE, getdate() as now, count(*) as n from lab.dbo.samples "
                        "where LAB_ID = 5001 group by KV40_FLUID, COMPONENT_CODE"),
         {SQL_REAL, SQL_WVARCHAR, SQL_TYPE_TIMESTAMP, SQL_INTEGER}},
        // A rack's holder is a number and its time of taking a date, whether the rack is held or
        // given back.
        {QStringLiteral("exec labrack.dbo.rack_acquisition_upd 101, 1001, 'SCALE', 'GET'"),
         {SQL_INTEGER, SQL_WVARCHAR, SQL_INTEGER, SQL_INTEGER, SQL_WVARCHAR, SQL_WVARCHAR, SQL_TYPE_TIMESTAMP}},
        {QStringLiteral("exec labrack.dbo.rack_acquisition_upd 101, 1001, 'SCALE', 'PUT'"),
         {SQL_INTEGER, SQL_WVARCHAR, SQL_INTEGER, SQL_INTEGER, SQL_WVARCHAR, SQL_WVARCHAR, SQL_TYPE_TIMESTAMP}},
    };
    // The cases run in order on one lab: GET takes the rack and PUT then gives it back, so the
    // types are checked in both states.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(describedTypes(served.connectString(), c.sql), c.types);
    }
}

TEST_F(FreeTdsTest, DeeplyNestedStatementIsRefusedAndTheConnectionGoesOn)
{
    // 9000 levels: "select * from " is 14 characters and ") as t" is 6, so the statement is about
    // 180000 characters long.
    const int depth = 9000;
    const QString nested = QStringLiteral("select * from ") + QStringLiteral("(select * from ").repeated(depth)
        + QStringLiteral("lab.dbo.samples") + QStringLiteral(") as t").repeated(depth);
    auto connection = opened();
    EXPECT_EQ(connection->execute(nested), nullptr);
    EXPECT_TRUE(hasError(connection->errors(), 191,
                         QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query or "
                                        "break it up into smaller queries.")))
        << shown(connection->errors()).toStdString();
    // The refusal leaves the connection usable for the next query.
    std::unique_ptr<Cursor> cursor = connection->execute(RackQuery);
    ASSERT_NE(cursor, nullptr) << shown(connection->errors()).toStdString();
    EXPECT_TRUE(cursor->fetch());
}

TEST_F(FreeTdsTest, StatementsOfABatchRunInOrderAndAnErrorIsSaid)
{
    auto connection = opened();
    std::unique_ptr<Cursor> cursor = connection->execute(QStringLiteral("select 1 as a; select 2 as b"));
    ASSERT_NE(cursor, nullptr) << shown(connection->errors()).toStdString();
    // Only the first result's columns are seen on the cursor.
    EXPECT_EQ(cursor->columns(), QStringList{"a"});
    ASSERT_TRUE(cursor->fetch());
    EXPECT_EQ(cursor->value(0).toInt(), 1);

    // The division's error fails the command; the statement after it still ran.
    EXPECT_EQ(connection->execute(QStringLiteral(
                  "update lab.dbo.samples set POSITION = 21 where LAB_ID = 5001; select 1 / 0 as b; "
                  "update lab.dbo.samples set POSITION = 22 where LAB_ID = 5001")),
              nullptr);
    EXPECT_TRUE(hasError(connection->errors(), 8134, QStringLiteral("Divide by zero error encountered.")))
        << shown(connection->errors()).toStdString();
    // POSITION 22 shows that the update after the failed division still ran.
    EXPECT_EQ(served.lab->sql().query(QStringLiteral("SELECT POSITION FROM lab_samples WHERE LAB_ID = 5001"))
                  .rows.value(0)
                  .value(0)
                  .toInt(),
              22);
}

// The demo sample's component code, as another station reads it.
QVariant componentCode(ServedLab& served, int labId)
{
    // QList::value gives an invalid QVariant when no row matches, instead of failing.
    return served.lab->sql()
        .query(QStringLiteral("SELECT COMPONENT_CODE FROM lab_samples WHERE LAB_ID = ?"), {labId})
        .rows.value(0)
        .value(0);
}

QString componentWrite(const QString& code, int labId)
{
    // ("DURING", 5002) gives "update lab.dbo.samples set COMPONENT_CODE = 'DURING' where LAB_ID =
    // 5002".
    return QStringLiteral("update lab.dbo.samples set COMPONENT_CODE = '%1' where LAB_ID = %2").arg(code).arg(labId);
}

TEST_F(FreeTdsTest, ABatchThatBeginsWithASettingRunsWholeOrIsRefused)
{
    const struct {
        const char* name;
        QString batch;
        qint32 refusedWith; // 0: runs
        QString stored;
    } cases[] = {
        {"nocount", QStringLiteral("SET NOCOUNT ON; ") + componentWrite(QStringLiteral("NOCOUNT"), 5001), 0,
         QStringLiteral("NOCOUNT")},
        {"what_tools_send",
         QStringLiteral("set ansi_nulls, quoted_identifier, ansi_warnings on set transaction isolation level read "
                        "committed set textsize 2147483647 ")
             + componentWrite(QStringLiteral("DEFAULTS"), 5001),
         0, QStringLiteral("DEFAULTS")},
        {"noexec", QStringLiteral("SET NOEXEC ON; ") + componentWrite(QStringLiteral("NOEXEC"), 5001), 40510,
         QStringLiteral("BEFORE")},
        {"implicit_transactions",
         QStringLiteral("SET IMPLICIT_TRANSACTIONS ON; ") + componentWrite(QStringLiteral("IMPLICIT"), 5001), 40510,
         QStringLiteral("BEFORE")},
        {"unknown", QStringLiteral("SET bogus_option on; ") + componentWrite(QStringLiteral("BOGUS"), 5001), 195,
         QStringLiteral("BEFORE")},
    };
    // A refused batch leaves "BEFORE" in place: not even the write after the setting runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        served.lab->sql().exec(QStringLiteral("UPDATE lab_samples SET COMPONENT_CODE = 'BEFORE' WHERE LAB_ID = 5001"));
        // A new connection per case, so a setting from one case cannot carry over into the next.
        auto connection = opened();
        const std::unique_ptr<Cursor> cursor = connection->execute(c.batch);
        if (c.refusedWith == 0) {
            EXPECT_NE(cursor, nullptr) << shown(connection->errors()).toStdString();
        } else {
            EXPECT_EQ(cursor, nullptr);
            ASSERT_FALSE(connection->errors().isEmpty());
            EXPECT_EQ(connection->errors().first().number, c.refusedWith) << shown(connection->errors()).toStdString();
        }
        EXPECT_EQ(componentCode(served, 5001), QVariant(c.stored));
    }
}

TEST_F(FreeTdsTest, AClientsOpenTransactionStopsNoOtherStation)
{
    // Autocommit off and one read, then nothing: what Python's ODBC module does by default.
    support::OdbcClient idle(served.connectString());
    ASSERT_TRUE(idle.isConnected());
    ASSERT_TRUE(idle.setAutocommit(false));
    ASSERT_TRUE(idle.execute(RackQuery));
    auto station = opened();
    const QString write = componentWrite(QStringLiteral("DURING"), 5002);
    EXPECT_NE(station->execute(RackQuery), nullptr) << shown(station->errors()).toStdString();
    EXPECT_NE(station->execute(write), nullptr) << shown(station->errors()).toStdString();
    EXPECT_EQ(componentCode(served, 5002), QVariant(QStringLiteral("DURING")));
    // Both stations' statements are journaled.
    EXPECT_EQ(received(RackQuery), 2);
    EXPECT_EQ(received(write), 1);
}

TEST_F(FreeTdsTest, ALockWaitEndsWithTheServersErrorAfterTheClientsLockTimeout)
{
    support::OdbcClient holder(served.connectString());
    ASSERT_TRUE(holder.isConnected());
    ASSERT_TRUE(holder.setAutocommit(false));
    // The holder's write on 5003 stays uncommitted, keeping its lock.
    ASSERT_TRUE(holder.execute(componentWrite(QStringLiteral("HELD"), 5003)));
    auto waiting = opened();
    const QString write = componentWrite(QStringLiteral("WAITED"), 5004);
    // The waiting write is to another row, 5004, and still it fails once its 100 ms lock time-out
    // has passed.
    EXPECT_EQ(waiting->execute(QStringLiteral("SET LOCK_TIMEOUT 100; ") + write), nullptr);
    EXPECT_TRUE(hasError(waiting->errors(), 1222, QStringLiteral("Lock request time out period exceeded.")))
        << shown(waiting->errors()).toStdString();
    ASSERT_TRUE(holder.endTransaction(SQL_ROLLBACK));
    // After the holder's rollback the same write goes through.
    EXPECT_NE(waiting->execute(write), nullptr) << shown(waiting->errors()).toStdString();
    EXPECT_EQ(componentCode(served, 5004), QVariant(QStringLiteral("WAITED")));
}

TEST_F(FreeTdsTest, ACancelStopsABatchBetweenItsStatements)
{
    const auto position = [this] {
        return served.lab->sql().query(QStringLiteral("SELECT POSITION FROM lab_samples WHERE LAB_ID = 5001")).rows
            .value(0)
            .value(0)
            .toLongLong();
    };
    const qlonglong before = position();
    // Run to its end, the batch would raise POSITION by 40000.
    const int statements = 40000;
    // Each statement's answer comes as it runs, so a driver's time-out never fires: the client
    // cancels half a second in by itself.
    support::RawTdsClient client(served.serverPort());
    ASSERT_TRUE(client.logIn(QStringLiteral("station"), served.password()));
    client.sendBatch(
        QStringLiteral("update lab.dbo.samples set POSITION = POSITION + 1 where LAB_ID = 5001;").repeated(statements));
    QThread::msleep(500);
    client.sendAttention();
    EXPECT_TRUE(client.readUntilAttentionAcknowledged(60000));
    // Fewer increments than statements: the cancel stopped the batch before its end.
    EXPECT_LT(position(), before + statements);
    // The connection goes on.
    client.sendBatch(RackQuery);
    const std::optional<QByteArray> answer = client.readMessage(20000);
    ASSERT_TRUE(answer.has_value());
    // The rack query's answer after the cancel is checked for errors, and a first error of 0
    // passes.
    EXPECT_EQ(support::RawTdsClient::firstError(*answer), 0);
}

} // namespace
} // namespace ws::tds::test
