/*
 * Drives SimulatorLink against FakeSimulator, a QLocalServer in the test process whose answer
 * callback writes what the simulator would. Replies gathers each Reply from the link's callbacks
 * in arrival order. The tests show four behaviours. Reply lines are paired with waiting commands
 * in send order. A missing socket is reported at once as Unreachable. Commands still waiting when
 * the connection drops get Ended before the ended signal. An answer held back gives NoAnswer and
 * is not passed on to the next command.
 */
#include "balance/SimulatorLink.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace ws::balance {
namespace {

using Kind = SimulatorLink::Reply::Kind;

constexpr int Wait = 10000;

// A control socket in this process: every connection's command lines go to `answer`, which writes
// what the simulator would.
class FakeSimulator {
public:
    using Answer = std::function<void(QLocalSocket& client, const QByteArray& line)>;

    explicit FakeSimulator(Answer answer)
        : answer(std::move(answer))
    {
        EXPECT_TRUE(server.listen(path())) << server.errorString().toStdString();
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            QLocalSocket* client = server.nextPendingConnection();
            QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
                // One readyRead may bring several lines or only part of one, so only complete
                // lines are handed on, trimmed of their newline.
                while (client->canReadLine())
                    this->answer(*client, client->readLine().trimmed());
            });
        });
    }

    QString path() const { return folder.filePath(QStringLiteral("balance.ctl")); }

private:
    // Declared before server, so the server is destroyed before the temporary folder holding its
    // socket is removed.
    QTemporaryDir folder;
    QLocalServer server;
    Answer answer;
};

// Every reply a link gave, in the order given.
struct Replies {
    QList<SimulatorLink::Reply> got;

    SimulatorLink::Answer collect()
    {
        // Captures this, so a Replies object must outlive every reply the link can still deliver.
        return [this](const SimulatorLink::Reply& reply) { got.append(reply); };
    }
    bool waitFor(qsizetype count)
    {
        return QTest::qWaitFor([&] { return got.size() >= count; }, Wait);
    }
};

TEST(SimulatorLink, AnswersGoToTheirCommandsInOrder)
{
    // Two answers arrive in one piece, the third in two.
    FakeSimulator simulator([](QLocalSocket& client, const QByteArray& line) {
        // No line is written for "load 2", yet "ok" is handed to it, because the first reply line
        // goes to the oldest waiting command.
        if (line == "load 2")
            return;
        if (line == "status") {
            client.write("ok\nstable 2.00 g\n");
            return;
        }
        client.write("err");
        // The flush makes the error line arrive in two pieces, which the link must join into one
        // reply.
        client.flush();
        client.write("or: unknown command\n");
    });
    SimulatorLink link(simulator.path());
    Replies replies;
    link.send(QStringLiteral("load 2"), replies.collect());
    link.send(QStringLiteral("status"), replies.collect());
    link.send(QStringLiteral("jump"), replies.collect());

    ASSERT_TRUE(replies.waitFor(3));
    const QStringList texts {replies.got[0].text, replies.got[1].text, replies.got[2].text};
    EXPECT_EQ(texts, (QStringList {"ok", "stable 2.00 g", "error: unknown command"}));
    for (const SimulatorLink::Reply& reply : replies.got)
        EXPECT_EQ(reply.kind, Kind::Answered);
}

TEST(SimulatorLink, SimulatorThatIsNotThereIsSaidAtOnce)
{
    QTemporaryDir folder;
    SimulatorLink link(folder.filePath(QStringLiteral("none.ctl")));
    QSignalSpy ended(&link, &SimulatorLink::ended);
    Replies replies;
    link.send(QStringLiteral("remove"), replies.collect());

    // Checked straight after send, with no wait: the Unreachable reply is given during the call
    // itself.
    ASSERT_EQ(replies.got.size(), 1);
    EXPECT_EQ(replies.got[0].kind, Kind::Unreachable);
    EXPECT_FALSE(replies.got[0].text.isEmpty());
    EXPECT_EQ(ended.count(), 0);
}

TEST(SimulatorLink, CommandsWaitingWhenTheSimulatorEndsAreToldBeforeTheEnd)
{
    FakeSimulator simulator([](QLocalSocket& client, const QByteArray& line) {
        if (line == "quit")
            client.disconnectFromServer();
    });
    SimulatorLink link(simulator.path());
    Replies replies;
    bool toldFirst = false;
    // Connected before the spy and run when ended fires, so both commands must already hold their
    // reply by then.
    QObject::connect(&link, &SimulatorLink::ended, [&] { toldFirst = replies.got.size() == 2; });
    QSignalSpy ended(&link, &SimulatorLink::ended);
    link.send(QStringLiteral("load 5"), replies.collect());
    link.send(QStringLiteral("quit"), replies.collect());

    ASSERT_TRUE(ended.wait(Wait));
    ASSERT_EQ(replies.got.size(), 2);
    EXPECT_EQ(replies.got[0].kind, Kind::Ended);
    EXPECT_EQ(replies.got[1].kind, Kind::Ended);
    EXPECT_TRUE(toldFirst);
}

TEST(SimulatorLink, AnswerThatComesTooLateIsNotTakenForTheNextCommand)
{
    // The first command is answered only when a second one arrives on the same connection.
    FakeSimulator simulator([](QLocalSocket& client, const QByteArray& line) {
        // The fake marks the unanswered "first" in a socket property and writes its late answer
        // just before the answer to "second".
        if (line == "second")
            client.write(client.property("waiting").toBool() ? "late first\nfor second\n" : "for second\n");
        else
            client.setProperty("waiting", true);
    });
    SimulatorLink link(simulator.path(), 50);
    Replies replies;
    link.send(QStringLiteral("first"), replies.collect());
    ASSERT_TRUE(replies.waitFor(1));
    EXPECT_EQ(replies.got[0].kind, Kind::NoAnswer);

    link.send(QStringLiteral("second"), replies.collect());
    ASSERT_TRUE(replies.waitFor(2));
    EXPECT_EQ(replies.got[1].kind, Kind::Answered);
    // The late line is not taken for "second", which gets only its own answer.
    EXPECT_EQ(replies.got[1].text, "for second");
}

} // namespace
} // namespace ws::balance
