/*
 * Starts the labdb tool's serve command as a child process on a fresh database and checks
 * everything it prints before it is up. Warnings must come first, then one "Serving PATH on
 * ADDRESS port PORT" line. Each ServeCase gives extra options, whether an account exists, and the
 * expected text. PATH and PORT in that text are replaced with the database path and the port the
 * server prints.
 */
#include "labdb/LabDatabase.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace ws::tds::test {
namespace {

struct ServeCase {
    const char* name;
    QStringList options;
    bool withAccount;
    QString printed; // with PORT for the port given
    QString warned;
};

// GoogleTest shows a failing case by its name through this overload, instead of by the struct's
// bytes.
void PrintTo(const ServeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ServeCommand : public ::testing::TestWithParam<ServeCase> {};

TEST_P(ServeCommand, SaysWhereItListensAndWarnsWhenItShould)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("lab.db"));
    QString reason;
    // On failure create returns null and fills reason, which the assertion prints.
    std::unique_ptr<labdb::LabDatabase> lab = labdb::LabDatabase::create(path, &reason);
    ASSERT_NE(lab, nullptr) << reason.toStdString();
    if (GetParam().withAccount)
        lab->accounts().set(QStringLiteral("station"), QStringLiteral("pw"));

    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral(WS_LABDB_TOOL),
                 QStringList{QStringLiteral("serve"), path, QStringLiteral("--port"), QStringLiteral("0")} + GetParam().options);
    // Warnings come first, then the line that says the server is up.
    QString said;
    // Reads until the "Serving" line has arrived whole. Ten seconds without output ends the loop,
    // so a silent server fails the checks below instead of hanging the test.
    while (!said.contains(QStringLiteral("Serving")) || !said.endsWith(u'\n')) {
        if (!server.waitForReadyRead(10000))
            break;
        said += QString::fromUtf8(server.readAll());
    }
    // The server runs until stopped, so it is ended once its output is read.
    server.terminate();
    server.waitForFinished(5000);

    // The port is the last space-separated word of the output, with its newline trimmed.
    const QString port = said.section(u' ', -1).trimmed();
    EXPECT_GT(port.toInt(), 0) << said.toStdString();
    const QString expected = GetParam().warned + GetParam().printed;
    // expected is const and replace changes its string in place, so a copy is replaced.
    EXPECT_EQ(said, QString(expected).replace(QStringLiteral("PATH"), path).replace(QStringLiteral("PORT"), port));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ServeCommand,
    ::testing::Values(
        ServeCase{"loopback_by_default", {}, true, "Serving PATH on 127.0.0.1 port PORT\n", ""},
        ServeCase{"any_address_warns",
                  {"--listen", "0.0.0.0"},
                  true,
                  "Serving PATH on 0.0.0.0 port PORT\n",
                  "Warning: listening on 0.0.0.0: the traffic is not encrypted, passwords included. labdb serve is "
                  "a training and test stand-in, never a laboratory's database.\n"},
        ServeCase{"no_account_yet",
                  {},
                  false,
                  "Serving PATH on 127.0.0.1 port PORT\n",
                  "No account can log in yet: add one with labdb account PATH add NAME\n"}),
    [](const ::testing::TestParamInfo<ServeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ws::tds::test
