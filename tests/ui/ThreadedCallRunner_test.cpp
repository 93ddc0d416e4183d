#include "support/TimeoutAlert.h"
#include "support/OpenDialog.h"
#include "ui/ThreadedCallRunner.h"

#include "support/ScriptedDb.h"
#include "ui/TouchLabel.h"

#include <QLabel>
#include <QSemaphore>
#include <QThread>

#include <future>

using namespace ws;

namespace {

// The text of the waiting panel on the screen, "" while there is none.
QString panelText()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("DatabaseWaitPanel") && window->isVisible())
            return window->findChild<QLabel*>(QStringLiteral("lbl_Wait"))->text();
    }
    return {};
}

// Calls probe from the event loop, turn after turn, until it answers true.
void untilTrue(const std::function<bool()>& probe)
{
    QMetaObject::invokeMethod(
        qApp, [probe] { if (!probe()) untilTrue(probe); }, Qt::QueuedConnection);
}

// The runner as the station installs it, showing its panel at once.
struct ThreadedCallRunnerTest : QtDialogsFixture {
    ui::ThreadedCallRunner runner{session, colours, 0};
};

TEST_F(ThreadedCallRunnerTest, ASlowAttemptIsShownWhileTouchesAndTimersAreHeld)
{
    QWidget form;
    ui::TouchLabel button(QStringLiteral("lbl_Elsewhere"), &form);
    button.resize(120, 60);
    form.show();
    int touches = 0;
    QObject::connect(&button, &ui::TouchLabel::clicked, [&] { ++touches; });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);

    std::promise<void> answer;
    std::future<void> answered = answer.get_future();
    QString shown;
    int ticksDuringWait = -1;
    untilTrue([&] {
        shown = panelText();
        if (shown.isEmpty())
            return false;
        // Through the window, as a finger's touch arrives.
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, button.geometry().center());
        ticksDuringWait = ticks;
        answer.set_value();
        return true;
    });
    bool worked = false;
    const bool ranToItsEnd = runner.run([&] {
        answered.wait();
        worked = true;
    }, 2, 5, [] {});

    EXPECT_TRUE(worked);
    EXPECT_TRUE(ranToItsEnd);
    EXPECT_EQ(shown, "waiting for the laboratory database (attempt 2 of 5)");
    EXPECT_EQ(ticksDuringWait, 0);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(panelText(), "");
    // Once the answer is in, the same touch is taken and the held timer ticks again.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, button.geometry().center());
    EXPECT_EQ(touches, 1);
    while (ticks == 0)
        QCoreApplication::processEvents();
}

// The first attempt may still answer in time; from the second on, the operator may stop waiting:
// the attempt is asked to stop, the panel says so until it has, and the call is told.
TEST_F(ThreadedCallRunnerTest, FromTheSecondAttemptOnTheWaitCanBeCancelled)
{
    for (const int attempt : {1, 2}) {
        SCOPED_TRACE(attempt);
        QSemaphore attemptMayEnd;
        bool cancelOffered = true;
        QString saidAfterCancel;
        bool cancelAsked = false;
        untilTrue([&] {
            QWidget* panel = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QLatin1String("DatabaseWaitPanel") && window->isVisible())
                    panel = window;
            }
            if (!panel)
                return false;
            auto* cancel = panel->findChild<ui::TouchLabel*>(QStringLiteral("cmd_Cancel"));
            cancelOffered = cancel->isVisible();
            if (!cancelOffered) {
                attemptMayEnd.release();
                return true;
            }
            QTest::mouseClick(cancel, Qt::LeftButton);
            saidAfterCancel = panel->findChild<QLabel*>(QStringLiteral("lbl_Wait"))->text();
            return true;
        });
        const bool ranToItsEnd = runner.run([&] { attemptMayEnd.acquire(); }, attempt, 5, [&] {
            cancelAsked = true;
            attemptMayEnd.release();
        });
        EXPECT_EQ(cancelOffered, attempt > 1);
        EXPECT_EQ(cancelAsked, attempt > 1);
        EXPECT_EQ(ranToItsEnd, attempt == 1);
        EXPECT_EQ(saidAfterCancel,
                  attempt > 1 ? "Cancelling: waiting for the laboratory database to stop the request" : "");
        EXPECT_EQ(panelText(), "");
    }
}

TEST_F(ThreadedCallRunnerTest, EveryAttemptOfACallIsShownAndItsOutcomeIsSaid)
{
    support::ScriptedDb lab;
    lab.db.setRunner(&runner);
    QSemaphore attemptMayEnd;
    lab.factory.responder = [&](const QString&) {
        attemptMayEnd.acquire();
        return db::ScriptedReply{false, true, {{db::DB_TIMEOUT_ERROR, QStringLiteral("Query timeout expired")}}, {}, {}};
    };
    QStringList shown;
    untilTrue([&] {
        const QString text = panelText();
        if (!text.isEmpty() && (shown.isEmpty() || shown.last() != text)) {
            shown.append(text);
            attemptMayEnd.release();
        }
        return shown.size() == db::dbModule::MAX_DB_TRIES;
    });

    EXPECT_FALSE(lab.db.Exec_SQL(QStringLiteral("update t set a = 1"), true));

    QStringList expected;
    for (int attempt = 1; attempt <= 5; ++attempt)
        expected.append(QStringLiteral("waiting for the laboratory database (attempt %1 of 5)").arg(attempt));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(lab.dialogs.alerts,
              QStringList{support::TimeoutAlert});
}

} // namespace

// A quick answer is taken without turning the event loop: nothing else runs in the middle of the
// caller's work. An answer after that but before the panel's delay is taken from the loop, every
// time, and shows no panel.
TEST_F(ThreadedCallRunnerTest, AnAnswerBeforeThePanelsDelayShowsNothing)
{
    ui::ThreadedCallRunner patient{session, colours, 5000};
    int ranMeanwhile = 0;
    QMetaObject::invokeMethod(qApp, [&] { ++ranMeanwhile; }, Qt::QueuedConnection);
    EXPECT_TRUE(patient.run([] {}, 1, 5, [] {}));
    EXPECT_EQ(ranMeanwhile, 0);

    for (int call = 0; call < 20; ++call) {
        SCOPED_TRACE(call);
        bool worked = false;
        EXPECT_TRUE(patient.run([&] {
            QThread::msleep(ui::ThreadedCallRunner::QuietMs + 4);
            worked = true;
        }, 1, 5, [] {}));
        EXPECT_TRUE(worked);
        EXPECT_EQ(panelText(), "");
    }
    // A loop turned for the answer runs what waited.
    EXPECT_EQ(ranMeanwhile, 1);
}
