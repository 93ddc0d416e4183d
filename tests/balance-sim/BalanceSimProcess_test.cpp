/*
 * Runs the balance-sim program as a child process through SimulatorProcess and checks it from
 * outside. It looks at the weight lines on the pseudo-terminal device, the replies to commands,
 * the control socket, the exit status and the files it creates and must remove. Each test starts
 * its own simulator with command-line options, then mixes commands, bytes sent as if from the
 * station, and waits for matching lines. leaveStaleSocket fakes what a killed run leaves behind,
 * and ask plays a client on the control socket.
 */
#include "support/SimulatorProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The socket file a killed simulator leaves behind: bound, never listened on, never removed.
bool leaveStaleSocket(const QString& path)
{
    // Zeroing the address leaves the copied path null-terminated; qstrncpy stops at the size of
    // sun_path.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file; closing it without listen or unlink leaves a file that no
    // server answers on.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

bool isWeightLine(const QByteArray& line)
{
    return line.startsWith("S S ") || line.startsWith("S D ");
}

QByteArray ask(QLocalSocket& socket, const QByteArray& line)
{
    // The control socket takes one command per newline-terminated line.
    socket.write(line + '\n');
    socket.flush();
    // Waits until a whole line is buffered or a wait of guardMs passes with nothing new; readLine
    // then returns what there is, possibly nothing.
    while (!socket.canReadLine() && socket.waitForReadyRead(SimulatorProcess::guardMs)) {
    }
    return socket.readLine();
}

TEST(BalanceSimProcessTest, SendsContinuousLinesInTheBalanceLayout)
{
    SimulatorProcess sim;
    ASSERT_TRUE(sim.start({"--rate", "50", "--seed", "1", "--settle", "0"}));
    // The balance side is a pseudo-terminal, as a serial port would be.
    EXPECT_TRUE(sim.devicePath().startsWith("/dev/pts/"));
    EXPECT_EQ(sim.nextLine(), QByteArray("S S       0.00 g\r\n"));
    EXPECT_EQ(sim.command("load 100"), QByteArray("ok\n"));
    // With settle 0, the load shows as 100.00 at once, with no dynamic lines in between.
    EXPECT_TRUE(sim.lineWhere([](const QByteArray& l) { return l == "S S     100.00 g\r\n"; }));
    EXPECT_EQ(sim.command("decimals 4"), QByteArray("ok\n"));
    EXPECT_EQ(sim.command("unit mg"), QByteArray("ok\n"));
    // Four decimals and the mg unit widen the value and change the label in the same 10-character
    // field.
    EXPECT_TRUE(sim.lineWhere([](const QByteArray& l) { return l == "S S   100.0000 mg\r\n"; }));
}

TEST(BalanceSimProcessTest, ALoadSettlesFromDynamicToStable)
{
    SimulatorProcess sim;
    ASSERT_TRUE(sim.start({"--rate", "50", "--seed", "1", "--settle", "1"}));
    ASSERT_EQ(sim.command("load 100"), QByteArray("ok\n"));
    ASSERT_TRUE(sim.lineWhere([](const QByteArray& l) { return l.startsWith("S D "); }));
    QList<QByteArray> unsettled;
    // Collects every line before the first stable one, to prove they were all dynamic.
    ASSERT_TRUE(sim.lineWhere([](const QByteArray& l) { return l.startsWith("S S "); }, &unsettled));
    for (const QByteArray& line : unsettled)
        EXPECT_TRUE(line.startsWith("S D ")) << line.constData();
    EXPECT_GT(unsettled.size(), 10); // about one second at 50 lines per second
    // Once settled, every following line is the exact stable value.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sim.nextLine(), QByteArray("S S     100.00 g\r\n"));
}

TEST(BalanceSimProcessTest, TareAnswersAndZeroesTheDisplay)
{
    SimulatorProcess sim;
    ASSERT_TRUE(sim.start({"--rate", "50", "--settle", "0"}));
    ASSERT_EQ(sim.command("load 50"), QByteArray("ok\n"));
    ASSERT_TRUE(sim.lineWhere([](const QByteArray& l) { return l == "S S      50.00 g\r\n"; }));
    // Writes on the device as the weighing station would.
    sim.sendToBalance("TI\r\n");
    QList<QByteArray> before;
    // The TA answer carries the 50 g tare; the lines before it still show 50 g and the one after
    // shows zero.
    EXPECT_TRUE(sim.lineWhere([](const QByteArray& l) { return l.startsWith("TA"); }, &before)
                == QByteArray("TA A      50.00 g\r\n"));
    for (const QByteArray& line : before)
        EXPECT_EQ(line, QByteArray("S S      50.00 g\r\n"));
    EXPECT_EQ(sim.nextLine(), QByteArray("S S       0.00 g\r\n"));
}

TEST(BalanceSimProcessTest, SilenceStopsAllTransmissionUntilOff)
{
    SimulatorProcess sim;
    ASSERT_TRUE(sim.start({"--rate", "50"}));
    ASSERT_TRUE(sim.nextLine());
    ASSERT_EQ(sim.command("silence on"), QByteArray("ok\n"));
    // Drains lines already on their way, so only output after silence counts.
    sim.drainUntilQuietFor(300);
    sim.sendToBalance("TI\r\n");
    // Even a tare request gets no answer while silent.
    EXPECT_EQ(sim.bytesWithin(1000), QByteArray());
    ASSERT_EQ(sim.command("silence off"), QByteArray("ok\n"));
    EXPECT_EQ(sim.nextLine(), QByteArray("S S       0.00 g\r\n"));
}

TEST(BalanceSimProcessTest, ErrorRepliesReplaceWeightsUntilOff)
{
    SimulatorProcess sim;
    ASSERT_TRUE(sim.start({"--rate", "50"}));
    // For each reply, lineWhere skips lines sent before the switch; the next line must then be the
    // same reply, since it replaces weights until switched off.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"error ES", "ES\r\n"}, {"error I", "S I\r\n"}, {"error +", "S +\r\n"}, {"error -", "S -\r\n"}};
    for (const auto& [command, reply] : cases) {
        ASSERT_EQ(sim.command(command), QByteArray("ok\n"));
        ASSERT_TRUE(sim.lineWhere([&](const QByteArray& l) { return l == reply; })) << command.constData();
        EXPECT_EQ(sim.nextLine(), reply);
    }
    ASSERT_EQ(sim.command("error off"), QByteArray("ok\n"));
    // Either stable or dynamic weight lines count once the error is off.
    EXPECT_TRUE(sim.lineWhere(isWeightLine));
}

TEST(BalanceSimProcessTest, PacedOutputComesInPiecesAndATareAnswerWaitsForTheLineInProgress)
{
    SimulatorProcess sim;
    // At 1200 baud a line takes 150 ms, so it reaches the reader in several pieces.
    ASSERT_TRUE(sim.start({"--rate", "5", "--baud", "1200"}));
    ASSERT_TRUE(sim.nextLine());
    int mostPieces = 0;
    for (int i = 0; i < 3; ++i) {
        // nextLineAsRead returns a line as the separate pieces that were read, so more than one
        // piece shows the pacing.
        mostPieces = std::max(mostPieces, int(sim.nextLineAsRead().size()));
        ASSERT_EQ(sim.nextLine(), QByteArray("S S       0.00 g\r\n"));
    }
    EXPECT_GT(mostPieces, 1);

    ASSERT_FALSE(sim.nextPiece().isEmpty()); // a line has begun to arrive
    sim.sendToBalance("TI\r\n");
    QList<QByteArray> before;
    EXPECT_EQ(sim.lineWhere([](const QByteArray& l) { return l.startsWith("TA"); }, &before),
              QByteArray("TA A       0.00 g\r\n"));
    // The TA answer waits only for the line in progress, so at most two weight lines come before
    // it.
    EXPECT_LE(before.size(), 2);
    for (const QByteArray& line : before)
        EXPECT_EQ(line, QByteArray("S S       0.00 g\r\n"));
}

TEST(BalanceSimProcessTest, ALongLineHasNoTerminatorAndTheStreamGoesOn)
{
    SimulatorProcess sim;
    ASSERT_TRUE(sim.start({"--rate", "50"}));
    ASSERT_TRUE(sim.nextLine());
    ASSERT_EQ(sim.command("longline 20"), QByteArray("ok\n"));
    // The long line runs into the next weight line, which still ends the way it should.
    EXPECT_TRUE(sim.lineWhere([](const QByteArray& l) { return l == "0123456789ABCDEFGHIJS S       0.00 g\r\n"; }));
    // The line after the long one is a normal weight line again.
    EXPECT_EQ(sim.nextLine(), QByteArray("S S       0.00 g\r\n"));
}

TEST(BalanceSimProcessTest, UnknownCommandsAreAnsweredOnStandardErrorAndTheSimulatorGoesOn)
{
    SimulatorProcess sim;
    ASSERT_TRUE(sim.start({"--rate", "50"}));
    // Written straight to standard input: the complaint appears on standard error, and the
    // simulator keeps answering and sending.
    sim.process().write("jump 3\n");
    EXPECT_EQ(sim.errorLine(), QByteArray("error: unknown command \"jump\"; type \"help\" for the list\n"));
    EXPECT_EQ(sim.command("status").left(5), QByteArray("load "));
    EXPECT_TRUE(sim.nextLine());
}

TEST(BalanceSimProcessTest, TheControlSocketTakesCommands)
{
    QTemporaryDir dir;
    const QString socketPath = dir.filePath("balance.sock");
    SimulatorProcess sim;
    // The control socket is given as the place to send commands.
    ASSERT_TRUE(sim.start({"--rate", "50", "--settle", "0", "--no-stdin", "--control", socketPath}));
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    ASSERT_TRUE(socket.waitForConnected(SimulatorProcess::guardMs));
    EXPECT_EQ(ask(socket, "load 20"), QByteArray("ok\n"));
    EXPECT_TRUE(sim.lineWhere([](const QByteArray& l) { return l == "S S      20.00 g\r\n"; }));
    // An extra argument is refused with the usage text.
    EXPECT_EQ(ask(socket, "noise 5 6"), QByteArray("error: usage: noise GRAMS (0 to 1000)\n"));
    EXPECT_TRUE(ask(socket, "status").startsWith("load 20.00 g, tare 0.00 g, stable, settle 0 s, noise 0 g, "));
    // quit over the socket ends the run with status 0 and removes the socket file.
    EXPECT_EQ(ask(socket, "quit"), QByteArray("ok\n"));
    EXPECT_TRUE(sim.waitForExit());
    EXPECT_EQ(sim.process().exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(socketPath));
}

TEST(BalanceSimProcessTest, SequenceNumbersTheLinesAndTimestampsRecordWhenEachWentOut)
{
    QTemporaryDir dir;
    const QString stamps = dir.filePath("sent.txt");
    SimulatorProcess sim;
    // --sequence numbers the weight lines, and --timestamps records each line's number and send
    // time in the file.
    ASSERT_TRUE(sim.start({"--rate", "50", "--sequence", "--timestamps", stamps}));
    EXPECT_EQ(sim.nextLine(), QByteArray("S S       1.00 g\r\n"));
    EXPECT_EQ(sim.nextLine(), QByteArray("S S       2.00 g\r\n"));
    EXPECT_EQ(sim.nextLine(), QByteArray("S S       3.00 g\r\n"));
    // Closing standard input ends the run, so the timestamp file is complete before it is read.
    sim.process().closeWriteChannel();
    ASSERT_TRUE(sim.waitForExit());
    QFile file(stamps);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().split('\n');
    // At least three full rows plus what follows the last newline.
    ASSERT_GE(rows.size(), 4) << file.fileName().toStdString() << "\n" << rows.join("|").toStdString();
    qint64 previous = 0;
    for (int i = 0; i < 3; ++i) {
        // Each row is "NUMBER TIME"; numbers count from 1, and times must rise strictly.
        const QList<QByteArray> fields = rows[i].split(' ');
        ASSERT_EQ(fields.size(), 2) << rows[i].constData();
        EXPECT_EQ(fields[0], QByteArray::number(i + 1));
        EXPECT_GT(fields[1].toLongLong(), previous);
        previous = fields[1].toLongLong();
    }
}

// The four ways a run can end; each must exit normally with nothing left behind.
enum class Ending { EndOfInput, Terminate, Interrupt, Quit };

class CleanExitTest : public ::testing::TestWithParam<Ending> {};

TEST_P(CleanExitTest, LeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString linkPath = dir.filePath("balance");
    const QString socketPath = dir.filePath("balance.sock");
    SimulatorProcess sim;
    ASSERT_TRUE(sim.start({"--link", linkPath, "--control", socketPath}));
    // --link makes a symbolic link that points at the pseudo-terminal.
    EXPECT_EQ(QFileInfo(linkPath).symLinkTarget(), sim.devicePath());
    EXPECT_TRUE(QFileInfo::exists(socketPath));
    ASSERT_TRUE(sim.nextLine());
    switch (GetParam()) {
    case Ending::EndOfInput:
        sim.process().closeWriteChannel();
        break;
    case Ending::Terminate:
        ::kill(pid_t(sim.process().processId()), SIGTERM);
        break;
    case Ending::Interrupt:
        ::kill(pid_t(sim.process().processId()), SIGINT);
        break;
    case Ending::Quit:
        sim.process().write("quit\n");
        break;
    }
    ASSERT_TRUE(sim.waitForExit());
    EXPECT_EQ(sim.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.process().exitCode(), 0);
    // After any of the endings the link and the socket are gone and nothing was written to
    // standard error.
    EXPECT_FALSE(QFileInfo(linkPath).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(socketPath));
    EXPECT_EQ(sim.process().readAllStandardError(), QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Endings, CleanExitTest,
                         ::testing::Values(Ending::EndOfInput, Ending::Terminate, Ending::Interrupt, Ending::Quit));

TEST(BalanceSimProcessTest, ReplacesWhatAKilledRunLeftBehindButNotALiveSimulatorsSocket)
{
    QTemporaryDir dir;
    const QString linkPath = dir.filePath("balance");
    const QString socketPath = dir.filePath("balance.sock");
    // A dangling link and a stale socket, as a killed run would leave them; the first simulator
    // replaces both.
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), linkPath));
    ASSERT_TRUE(leaveStaleSocket(socketPath));
    SimulatorProcess first;
    ASSERT_TRUE(first.start({"--link", linkPath, "--control", socketPath}));
    EXPECT_EQ(QFileInfo(linkPath).symLinkTarget(), first.devicePath());

    SimulatorProcess second;
    // A socket that a live simulator answers on is not replaced: the second run exits with 1 and
    // names the path.
    ASSERT_TRUE(second.runToEnd({"--control", socketPath}));
    EXPECT_EQ(second.process().exitCode(), 1);
    EXPECT_EQ(second.process().readAllStandardError(),
              QByteArray("balance-sim: ") + QFile::encodeName(socketPath) + " is in use by another simulator\n");

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    ASSERT_TRUE(socket.waitForConnected(SimulatorProcess::guardMs));
    // The first simulator still serves its socket after the refused attempt.
    EXPECT_EQ(ask(socket, "remove"), QByteArray("ok\n"));
}

TEST(BalanceSimProcessTest, RefusesToReplaceAFileThatIsNotALinkOrASocket)
{
    QTemporaryDir dir;
    const QString taken = dir.filePath("notes.txt");
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    // Neither option may overwrite a regular file: exit 1, nothing on standard output, an error on
    // standard error, and the file keeps its contents.
    for (const char* option : {"--link", "--control"}) {
        SimulatorProcess sim;
        ASSERT_TRUE(sim.runToEnd({option, taken}));
        EXPECT_EQ(sim.process().exitCode(), 1) << option;
        EXPECT_EQ(sim.process().readAllStandardOutput(), QByteArray()) << option;
        EXPECT_FALSE(sim.process().readAllStandardError().isEmpty()) << option;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("keep me"));
        file.close();
    }
}

TEST(BalanceSimProcessTest, BadOptionsAreRefusedBeforeAnythingOpens)
{
    // Each bad option exits with 2 before anything is created. Value errors reuse the command's
    // usage text after the option and its value.
    const std::pair<QStringList, QByteArray> cases[] = {
        {{"--rate", "0"}, "balance-sim: --rate 0: error: usage: rate N (0.1 to 1000 lines per second)\n"},
        {{"--unit", "two words"},
         "balance-sim: --unit two words: error: usage: unit TEXT (1 to 8 printable characters, no blanks)\n"},
        {{"--seed", "x"}, "balance-sim: --seed needs a whole number\n"},
        {{"--speed", "3"}, "balance-sim: Unknown option 'speed'.\n"},
    };
    for (const auto& [arguments, message] : cases) {
        SimulatorProcess sim;
        ASSERT_TRUE(sim.runToEnd(arguments));
        EXPECT_EQ(sim.process().exitCode(), 2);
        EXPECT_EQ(sim.process().readAllStandardOutput(), QByteArray());
        EXPECT_EQ(sim.process().readAllStandardError(), message);
    }
}

} // namespace
