#pragma once

#include "script/ScriptCommand.h"
#include "script/ScriptControlFinder.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace ws::balance {
class SimulatorLink;
}

namespace ws::script {

class ScriptScreenshot;

// Plays an operator script on the station's screens, one line after the other from the event
// loop, so that a line can answer the modal dialog that the line before it opened. The first
// unmet expectation, unknown control or bad line is printed on standard error (script, line
// number, the line, and what was found instead) and ends the script with status 1; after the
// last line, or at "quit", it ends with status 0. Either way the station is asked to quit. A
// program that ends by itself before the script's end (its Exit touched) fails the script.
class OperatorScript : public QObject {
public:
    // Ends the program as its Exit control does, with the given exit status.
    using Quit = std::function<void(int exitStatus)>;

    // balanceSocket: the control socket of balance-sim, empty when the script has none.
    OperatorScript(const QString& scriptPath, const QString& balanceSocket, Quit quit, QObject* parent = nullptr);

    // Reads the script and plays it once the event loop runs.
    void start();
    // While this answers true (the station waits for the database) the next line waits too, as
    // the operator's touches do.
    void setHeld(std::function<bool()> isHeld) { held = std::move(isHeld); }
    // What a screenshot shows: the station's window when it runs in one, else the primary screen.
    void setScreenArea(const QRect& area) { screenArea = area; }
    // The program is ending by itself (its Exit touched, a signal): no further line is played, and
    // the lines not played are printed.
    void stopAtProgramEnd();
    // The program's exit status: a failure when a line failed or the program's end cut the
    // script short.
    int exitStatus(int programStatus) const;

private:
    struct Line {
        int number;
        QString text;
        ScriptCommand command;
    };

    void begin();
    bool load();
    void runNext();
    void run(const ScriptCommand& command);
    void next();

    void click(const ScriptControlFinder::Result& found);
    void type(const QString& text);
    void expect(const ScriptCommand& command);
    void expectVisible(const ScriptCommand& command);
    void waitUntil(const ScriptCommand& command, const QDeadlineTimer& deadline);
    void waitVisible(const ScriptCommand& command, const QDeadlineTimer& deadline);
    void balance(const QString& command);
    void screenshot(const QString& file);

    // What the named control shows (nullopt for none); *problem says what was found, for a failure.
    static std::optional<QString> shownBy(const QString& name, QString* problem);
    // Why the operator cannot touch the control, or an empty text.
    static QString unreachable(const QWidget* control);

    static void report(const QString& message);
    // Stops the script at the line being played, or at the given line.
    void fail(const QString& problem);
    void failAt(int number, const QString& text, const QString& problem);
    void finish(int exitStatus);

    QString path;
    Quit quit;
    std::function<bool()> held;
    balance::SimulatorLink* balanceLink;
    ScriptScreenshot* screenshots;
    QRect screenArea;
    QList<Line> lines;
    qsizetype current = -1;
    qsizetype played = -1; // the last line played: a touch once given, any other line once done
    bool finished = false;
    bool cutShort = false;
    bool failed = false;
};

} // namespace ws::script
