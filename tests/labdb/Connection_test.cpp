/*
 * Checks the embedded connection that StationConnectionFactory makes from an "Embedded=path"
 * connect string. It covers how the key is found among others, and what a missing, empty or
 * foreign file gives. It also checks that other strings go to a second factory and that two
 * factories on one file share its data. The tests go through db::Connection and db::Cursor as a
 * station would. Some then read the database with the fixture's stored() and rows() to see what a
 * procedure wrote.
 */
#include "db/ScriptedConnectionFactory.h"
#include "labdb/DemoLaboratory.h"
#include "support/DemoLabTest.h"

#include <QFileInfo>

namespace ws::labdb::test {
namespace {

using ConnectionTest = support::DemoLabTest;

// A rack taken for a station, sent in the procedure's positional form.
QString acquisition(int rackId, int empNum)
{
    // The positional arguments are rack id, employee number, station and action. The tests compare
    // the first column of the answer.
    return QStringLiteral("exec labrack.dbo.rack_acquisition_upd %1, %2, 'SCALE', 'GET'").arg(rackId).arg(empNum);
}

TEST_F(ConnectionTest, TheConnectStringNamesTheFile)
{
    const QString path = dbPath();
    // The key is found whatever its case and surrounding blanks, with or without a trailing
    // semicolon, and after other keys.
    for (const QString& connect : {"Embedded=" + path, "Embedded=" + path + ";", " embedded = " + path + " ;",
                                   "Driver=none;Embedded=" + path + ";Timeout=5"}) {
        std::unique_ptr<db::Connection> connection = factory.create(connect);
        EXPECT_TRUE(connection->open(connect, 20, 300)) << connect.toStdString();
        std::unique_ptr<db::Cursor> cursor = connection->execute(
            QStringLiteral("select value from labrack.dbo.Lab_Software_Settings where setting = 'BALANCE_INSTRUMENT'"));
        ASSERT_TRUE(cursor);
        EXPECT_TRUE(cursor->fetch());
        EXPECT_EQ(cursor->value(0).toString(), "BAL01");
        EXPECT_FALSE(cursor->fetch());
        // A fetch past the end keeps answering false rather than failing.
        EXPECT_FALSE(cursor->fetch());
    }
}

TEST_F(ConnectionTest, AMissingFileIsAFailedOpenAndIsNotCreated)
{
    const QString missing = home.filePath(QStringLiteral("nowhere.db"));
    // A path that does not exist and an empty path both fail to open with one error numbered 4060.
    // A connection that failed to open executes nothing.
    for (const QString& connect : {"Embedded=" + missing, QStringLiteral("Embedded=;")}) {
        std::unique_ptr<db::Connection> connection = factory.create(connect);
        EXPECT_FALSE(connection->open(connect, 20, 300));
        ASSERT_EQ(connection->errors().size(), 1);
        EXPECT_EQ(connection->errors().first().number, 4060);
        EXPECT_FALSE(connection->execute(QStringLiteral("select 1")));
    }
    EXPECT_EQ(factory.create("Embedded=" + missing)->open("Embedded=" + missing, 20, 300), false);
    // Two failed opens must not have created the file.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(ConnectionTest, AFileThatIsNotALaboratoryIsRefused)
{
    const QString other = home.filePath(QStringLiteral("notes.txt"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    std::unique_ptr<db::Connection> connection = factory.create("Embedded=" + other);
    EXPECT_FALSE(connection->open("Embedded=" + other, 20, 300));
    EXPECT_FALSE(connection->errors().isEmpty());
}

TEST_F(ConnectionTest, OtherConnectStringsGoToTheOtherFactory)
{
    // The scripted factory records each connect string and statement it receives. This shows the
    // DSN string reached it unchanged.
    db::ScriptedConnectionFactory odbc;
    StationConnectionFactory station(&odbc);
    const QString dsn = QStringLiteral("DSN=LAB;UID=station;PWD=x;QuotedID=No");
    std::unique_ptr<db::Connection> connection = station.create(dsn);
    EXPECT_TRUE(connection->open(dsn, 20, 300));
    connection->execute(QStringLiteral("select 1"));
    EXPECT_EQ(odbc.connectStrings, QStringList{dsn});
    EXPECT_EQ(odbc.statements, QStringList{"select 1"});

    // Without a second factory, a string with no Embedded key is refused at open with an error.
    StationConnectionFactory alone;
    std::unique_ptr<db::Connection> refused = alone.create(dsn);
    EXPECT_FALSE(refused->open(dsn, 20, 300));
    EXPECT_FALSE(refused->errors().isEmpty());
}

TEST_F(ConnectionTest, TwoStationsOnOneFileSeeEachOthersAcquisitions)
{
    StationConnectionFactory otherStation;
    const auto acquire = [this](db::ConnectionFactory& f, int emp) {
        std::unique_ptr<db::Connection> c = f.create(connectString());
        EXPECT_TRUE(c->open(connectString(), 20, 300));
        std::unique_ptr<db::Cursor> cursor = c->execute(acquisition(103, emp));
        EXPECT_TRUE(cursor && cursor->fetch());
        return cursor->value(0).toInt();
    };
    // The first station takes rack 103 and gets 0. The second, on its own connection to the same
    // file, gets 1 because it sees that acquisition.
    EXPECT_EQ(acquire(factory, 1001), 0);
    EXPECT_EQ(acquire(otherStation, 1002), 1);
}

TEST_F(ConnectionTest, ARecreatedFileIsOpenedAfresh)
{
    EXPECT_TRUE(run(acquisition(101, 1001)).errors.isEmpty());
    ASSERT_EQ(stored(QStringLiteral("SELECT CURR_USER FROM labrack_racks WHERE RACK_ID = 101")).toInt(), 1001);
    // The laboratory is closed before the file and its SQLite -wal and -shm side files are
    // removed, so the new demo starts with none of the old data.
    lab.reset();
    ASSERT_TRUE(QFile::remove(dbPath()));
    QFile::remove(dbPath() + "-wal");
    QFile::remove(dbPath() + "-shm");
    QString reason;
    lab = DemoLaboratory::create(dbPath(), home.path(), &reason, clock);
    ASSERT_TRUE(lab) << reason.toStdString();
    const ResultTable racks = rows(QStringLiteral("select curr_user from labrack.dbo.racks where rack_id = 101"));
    // The acquisition made before the file was recreated is gone, and the rack's user reads as
    // NULL.
    EXPECT_EQ(column(racks, QStringLiteral("curr_user")), QStringList{"NULL"});
}

} // namespace
} // namespace ws::labdb::test
