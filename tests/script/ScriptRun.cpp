/*
 * Writes a script to the run's temporary folder and plays it with OperatorScript inside a local
 * event loop. It returns the quit status, quit count, program status and captured standard error.
 * The loop ends on the player's quit callback, on endProgram, or on the guard timer, and open
 * modal dialogs are closed on quit and on timeout so blocked handlers can return.
 */
#include "ScriptRun.h"

#include "script/OperatorScript.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void closeDialogs()
{
    // Closes the active modal widget until none is left; if one refuses to close it stays active,
    // so the loop stops instead of spinning.
    while (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->close();
        if (QApplication::activeModalWidget() == dialog)
            return;
    }
}

} // namespace

ScriptOutcome ScriptRun::play(const QString& script, const QString& balanceSocket)
{
    QFile file(path());
    // A failed or short write is reported, but the script is still played from whatever the file
    // holds.
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) != script.toUtf8().size())
        ADD_FAILURE() << "cannot write " << path().toStdString();
    file.close();
    return playFile(path(), balanceSocket);
}

ScriptOutcome ScriptRun::playFile(const QString& scriptPath, const QString& balanceSocket)
{
    ScriptOutcome outcome;
    QEventLoop loop;
    ws::script::OperatorScript player(scriptPath, balanceSocket, [&](int status) {
        outcome.status = status;
        ++outcome.quitCalls;
        closeDialogs();
        loop.quit();
    });
    player.setHeld(held);
    player.setScreenArea(screenArea);
    // endProgram reaches this only while the loop runs; it is cleared before the locals it
    // captures go away.
    endPlaying = [&] {
        player.stopAtProgramEnd();
        loop.quit();
    };
    ::testing::internal::CaptureStderr();
    player.start();
    QTimer::singleShot(guardMs, &loop, [&loop] {
        closeDialogs();
        loop.quit();
    });
    loop.exec();
    endPlaying = nullptr;
    player.stopAtProgramEnd();
    // Without any quit call, 0 is passed as the quit status.
    outcome.programStatus = player.exitStatus(outcome.quitCalls ? outcome.status : 0);
    outcome.errors = ::testing::internal::GetCapturedStderr();
    return outcome;
}

void ScriptRun::endProgram()
{
    if (endPlaying)
        endPlaying();
}
