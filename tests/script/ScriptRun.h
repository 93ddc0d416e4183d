#pragma once

#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <string>

// How a played script ended.
struct ScriptOutcome {
    int status = -1;    // the exit status given to the quit call; -1 if it never came
    int quitCalls = 0;
    int programStatus = -1; // the program's exit status once the player has been told it ended
    std::string errors; // what was written on standard error
};

// Plays scripts written to a temporary folder, with a quit call that closes what is still open as
// the station's exit would.
class ScriptRun {
public:
    // Only guards against a hang; tests assert on what happened, not on how long it took.
    static constexpr int guardMs = 20000;

    QString path() const { return folder.filePath("test.script"); }
    QString file(const QString& name) const { return folder.filePath(name); }

    ScriptOutcome play(const QString& script, const QString& balanceSocket = QString());
    ScriptOutcome playFile(const QString& scriptPath, const QString& balanceSocket = QString());

    // Ends the program being played on by itself, as the station's Exit does.
    void endProgram();

    // While this answers true the player's next line waits (unset: never).
    std::function<bool()> held;
    // What screenshots show (empty: the primary screen).
    QRect screenArea;

private:
    QTemporaryDir folder;
    std::function<void()> endPlaying;
};
