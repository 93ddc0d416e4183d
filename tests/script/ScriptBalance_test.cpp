/*
 * Checks that a script's balance commands reach a simulator's control socket, and that a refused
 * command, a missing listener or a silent listener each end the script with status 1 and a message
 * naming the script line. The fixture listens on a socket in the run's temporary folder and
 * answers each line through a CommandInterpreter over a BalanceModel in this process, so tests
 * read the model's state right after play returns. The last test instead launches a separate
 * simulator process and lets the script's quit command end it.
 */
#include "ScriptRun.h"

#include "BalanceModel.h"
#include "CommandInterpreter.h"
#include "ControlServer.h"
#include "support/SimulatorProcess.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <gtest/gtest.h>

using namespace ws::balancesim;

namespace {

// A simulator's control socket in this process, answering as balance-sim does.
class ScriptBalanceTest : public ::testing::Test {
protected:
    // The server listens before any test plays a script so the socket already exists; a failed
    // listen is recorded as a failure rather than aborting construction.
    ScriptBalanceTest()
    {
        QString error;
        if (!server.listen(socket, &error))
            ADD_FAILURE() << error.toStdString();
    }

    // Declaration order matters: socket takes its path from run's folder, interpreter works on
    // balance, and the server's handler calls interpreter.
    ScriptRun run;
    QString socket = run.file("balance.sock");
    BalanceModel balance {1};
    CommandInterpreter interpreter {balance};
    // Every received line is executed at time 0.0, and only the reply text goes back over the
    // socket.
    ControlServer server {[this](const QString& line) { return interpreter.execute(line, 0.0).reply; }};
};

TEST_F(ScriptBalanceTest, CommandsReachTheSimulator)
{
    const ScriptOutcome outcome = run.play("balance settle 0.5\nbalance load 100\nbalance status\n", socket);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.status, 0);
    // The interpreter runs in this process, so the model already holds the settle time and load
    // once play returns.
    EXPECT_EQ(balance.settleSeconds(), 0.5);
    EXPECT_EQ(balance.load(), 100.0);
}

TEST_F(ScriptBalanceTest, RefusedCommandStopsTheScript)
{
    const ScriptOutcome outcome = run.play("balance load heavy\nbalance load 100\n", socket);
    EXPECT_EQ(outcome.errors, (run.path() + ":1: balance load heavy\n"
                                            "  the balance simulator answered \"error: usage: load GRAMS "
                                            "(-1000000 to 1000000)\"\n")
                                  .toStdString());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(balance.load(), 0.0);
}

TEST_F(ScriptBalanceTest, SimulatorThatIsNotThereStopsTheScript)
{
    // Closing the server leaves nothing listening at the path. Only the start of the message is
    // compared, because its tail comes from the failed connection.
    server.close();
    const ScriptOutcome outcome = run.play("balance load 100\n", socket);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(QString::fromStdString(outcome.errors)
                    .startsWith(QStringLiteral("%1:1: balance load 100\n  cannot reach the balance simulator at %2: ")
                                    .arg(run.path(), socket)))
        << outcome.errors;
}

TEST(ScriptBalance, SimulatorClosingWithoutAnswerStopsTheScript)
{
    ScriptRun run;
    const QString socket = run.file("mute.sock");
    QLocalServer server;
    ASSERT_TRUE(server.listen(socket));
    // This server drops each client as soon as it has anything to read, so the player sees the
    // socket close with no reply.
    QObject::connect(&server, &QLocalServer::newConnection, [&server] {
        QLocalSocket* client = server.nextPendingConnection();
        QObject::connect(client, &QLocalSocket::readyRead, client, &QLocalSocket::disconnectFromServer);
    });

    const ScriptOutcome outcome = run.play("balance load 1\n", socket);
    EXPECT_EQ(outcome.errors, (run.path() + ":1: balance load 1\n"
                                            "  the balance simulator closed its control socket without answering\n")
                                  .toStdString());
    EXPECT_EQ(outcome.status, 1);
}

TEST(ScriptBalanceSimulator, ScriptDrivesARunningSimulator)
{
    ScriptRun run;
    const QString socket = run.file("sim.sock");
    SimulatorProcess simulator;
    // Its device path comes once its control socket listens.
    ASSERT_TRUE(simulator.launch({"--no-stdin", "--control", socket}));

    // The final quit line goes to the simulator, which must then exit normally with code 0.
    const ScriptOutcome outcome = run.play("balance settle 0\nbalance load 12.5\nbalance status\nbalance quit\n", socket);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(simulator.waitForExit()) << "the quit command did not reach it";
    EXPECT_EQ(simulator.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(simulator.process().exitCode(), 0);
}

} // namespace
