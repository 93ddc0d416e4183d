/*
 * Plays a parsed operator script against the live widgets, one line per turn of the event loop.
 * start queues begin, which loads every line through ScriptParser before any line is played and
 * then calls runNext. runNext advances current and hands the line to run, whose handler either
 * fails or returns to runNext through next, a timer or a socket callback. The indexes current and
 * played and the flags finished, failed and cutShort are shared by every path and decide the exit
 * status. Every end goes through finish, which calls quit at most once; stopAtProgramEnd covers
 * the program ending first.
 */
#include "script/OperatorScript.h"

#include "script/ScriptInput.h"
#include "script/ScriptParser.h"
#include "script/ScriptScreenshot.h"

#include "balance/SimulatorLink.h"

#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace ws::script {

namespace {

using Kind = ScriptCommand::Kind;

// type always sends its keys to the control with this object name, whichever control has focus.
const QString keyboardBox = QStringLiteral("txt_Input");
// Interval at which held, wait-until and wait-visible look again.
constexpr int pollMs = 20;
// Given to the simulator link as its answer time-out and also quoted in the NoAnswer message, so
// the two stay in step.
constexpr int balanceAnswerMs = 5000;

// What keeps a balance line from being done, or an empty text.
QString balanceProblem(const balance::SimulatorLink& link, const balance::SimulatorLink::Reply& reply)
{
    using Reply = balance::SimulatorLink::Reply;
    // An Answered reply counts as done unless its text starts with error:, and each other kind
    // names why nothing usable came back.
    switch (reply.kind) {
    case Reply::Kind::Answered:
        return reply.text.startsWith(QLatin1String("error:"))
            ? QStringLiteral("the balance simulator answered %1").arg(ScriptControlFinder::quoted(reply.text))
            : QString();
    case Reply::Kind::Unreachable:
        return QStringLiteral("cannot reach the balance simulator at %1: %2").arg(link.socketPath(), reply.text);
    case Reply::Kind::Ended:
        return QStringLiteral("the balance simulator closed its control socket without answering");
    case Reply::Kind::NoAnswer:
        // NoAnswer leaves the switch and falls through to the time-out message below.
        break;
    }
    return QStringLiteral("no answer from the balance simulator within %1 ms").arg(balanceAnswerMs);
}

} // namespace

OperatorScript::OperatorScript(const QString& scriptPath, const QString& balanceSocket, Quit quit, QObject* parent)
    : QObject(parent)
    , path(scriptPath)
    , quit(std::move(quit))
    , balanceLink(new balance::SimulatorLink(balanceSocket, balanceAnswerMs, this))
    , screenshots(new ScriptScreenshot(this))
{
}

void OperatorScript::start()
{
    // Queued so that begin runs only once the event loop is running, and a line that opens a modal
    // dialog then runs inside that loop.
    QMetaObject::invokeMethod(this, [this] { begin(); }, Qt::QueuedConnection);
}

void OperatorScript::begin()
{
    if (load())
        runNext();
}

// The whole script is read first, so that a bad line stops it before anything has been done.
bool OperatorScript::load()
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report(QStringLiteral("%1: cannot read the script: %2\n").arg(path, file.errorString()));
        finish(1);
        return false;
    }
    // Text mode has already turned CRLF into LF. Each index keeps its place, so i + 1 is the
    // file's line number even when blank or comment lines are skipped.
    const QStringList texts = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString text = texts.at(i).trimmed();
        if (ScriptParser::isSkipped(text))
            continue;
        QString error;
        const std::optional<ScriptCommand> command = ScriptParser::parse(text, &error);
        if (!command) {
            failAt(int(i + 1), text, error);
            return false;
        }
        lines.append({int(i + 1), text, *command});
    }
    return true;
}

void OperatorScript::runNext()
{
    // A timer or reply that fires after the script has ended lands here and does nothing.
    if (finished)
        return;
    // Reaching runNext means the line at current is done, so it now counts as played.
    played = current;
    // While held answers true, this retries every pollMs without moving on, and the line just done
    // stays the last one played.
    if (held && held()) {
        QTimer::singleShot(pollMs, this, [this] { runNext(); });
        return;
    }
    // With three lines, current goes 0, 1, 2 as they run, and the fourth call makes it 3, the
    // size, so the script ends with status 0. An empty script ends on the first call.
    if (++current == lines.size())
        return finish(0);
    run(lines.at(current).command);
}

// The next line runs two passes of the event loop later: after the events this line posted (a touch,
// key strokes), and after what those posted in turn. By then an event loop that one of them ended
// (a dialog answered, a wait cancelled) has returned, and one that one of them started is running
// the next line.
void OperatorScript::next()
{
    QMetaObject::invokeMethod(
        this, [this] { QMetaObject::invokeMethod(this, [this] { runNext(); }, Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

void OperatorScript::run(const ScriptCommand& command)
{
    switch (command.kind) {
    case Kind::Click:
        return click(ScriptControlFinder::byName(command.name));
    case Kind::ClickText:
        return click(ScriptControlFinder::byCaption(command.text));
    case Kind::Type:
        return type(command.text);
    case Kind::Expect:
    case Kind::ExpectContains:
        return expect(command);
    case Kind::ExpectVisible:
        return expectVisible(command);
    case Kind::Wait:
        // A plain wait does not use next: the timer itself leads back to runNext after the given
        // time.
        QTimer::singleShot(command.milliseconds, this, [this] { runNext(); });
        return;
    case Kind::WaitUntil:
        // The deadline is made once here and copied into every retry, so the time-out counts from
        // the start of the line, not from each poll.
        return waitUntil(command, QDeadlineTimer(command.milliseconds));
    case Kind::WaitVisible:
        return waitVisible(command, QDeadlineTimer(command.milliseconds));
    case Kind::Balance:
        return balance(command.text);
    case Kind::Screenshot:
        return screenshot(command.text);
    case Kind::Quit:
        return finish(0);
    }
}

void OperatorScript::click(const ScriptControlFinder::Result& found)
{
    if (!found.control)
        return fail(found.error);
    // A control under a modal dialog that it does not belong to is refused, as the operator could
    // not reach it.
    if (const QString problem = unreachable(found.control); !problem.isEmpty())
        return fail(problem);
    // The touch is played once given, even when it ends the program.
    played = current;
    // This checks only for a window handle; the press and release are queued and delivered later.
    if (!ScriptInput::click(found.control))
        return fail(QStringLiteral("%1 cannot be touched: its window takes no input")
                        .arg(ScriptControlFinder::qualifiedName(found.control)));
    next();
}

void OperatorScript::type(const QString& text)
{
    const ScriptControlFinder::Result found = ScriptControlFinder::byName(keyboardBox);
    if (!found.control)
        return fail(found.error);
    // The keys are posted to this box itself, so it must be a QLineEdit.
    if (!qobject_cast<QLineEdit*>(found.control))
        return fail(QStringLiteral("%1 is not a text box").arg(ScriptControlFinder::qualifiedName(found.control)));
    if (const QString problem = unreachable(found.control); !problem.isEmpty())
        return fail(problem);
    played = current;
    ScriptInput::type(found.control, text);
    next();
}

QString OperatorScript::unreachable(const QWidget* control)
{
    // Null when no modal dialog is open, or when the control's window is that dialog or one the
    // dialog owns.
    const QWidget* dialog = ScriptInput::blockingDialog(control);
    if (!dialog)
        return QString();
    return QStringLiteral("%1 is behind the open dialog %2")
        .arg(ScriptControlFinder::qualifiedName(control), ScriptControlFinder::qualifiedName(dialog));
}

std::optional<QString> OperatorScript::shownBy(const QString& name, QString* problem)
{
    const ScriptControlFinder::Result found = ScriptControlFinder::byName(name);
    if (!found.control) {
        *problem = found.error;
        return std::nullopt;
    }
    const std::optional<QString> shown = ScriptControlFinder::caption(found.control);
    // *problem is filled even when a text is found, so a caller that rejects the text can report
    // what was shown, e.g. lblWeight shows "12.5 kg".
    if (!shown)
        *problem = QStringLiteral("%1 shows no text").arg(name);
    else
        *problem = QStringLiteral("%1 shows %2").arg(name, ScriptControlFinder::quoted(*shown));
    return shown;
}

void OperatorScript::expect(const ScriptCommand& command)
{
    QString problem;
    const std::optional<QString> shown = shownBy(command.name, &problem);
    // Expect needs the whole text to be equal and ExpectContains only a part of it; a control with
    // no text fails both.
    const bool met = shown && (command.kind == Kind::Expect ? *shown == command.text : shown->contains(command.text));
    if (!met)
        return fail(problem);
    next();
}

void OperatorScript::expectVisible(const ScriptCommand& command)
{
    const ScriptControlFinder::Result found = ScriptControlFinder::byName(command.name);
    // byName sets control only for exactly one match, so for no the third check catches several
    // visible matches, which the second check lets through, and reports them.
    if (command.visible && !found.control)
        return fail(found.error);
    if (!command.visible && found.control)
        return fail(QStringLiteral("%1 is visible").arg(ScriptControlFinder::qualifiedName(found.control)));
    if (!command.visible && found.matches > 1)
        return fail(found.error);
    next();
}

void OperatorScript::waitUntil(const ScriptCommand& command, const QDeadlineTimer& deadline)
{
    QString problem;
    const std::optional<QString> shown = shownBy(command.name, &problem);
    // The condition is checked before the deadline, so a time-out of 0 still gives one look.
    if (shown && shown->contains(command.text))
        return next();
    if (deadline.hasExpired())
        return fail(QStringLiteral("after %1 ms, %2").arg(command.milliseconds).arg(problem));
    QTimer::singleShot(pollMs, this, [this, command, deadline] { waitUntil(command, deadline); });
}

void OperatorScript::waitVisible(const ScriptCommand& command, const QDeadlineTimer& deadline)
{
    const ScriptControlFinder::Result found = ScriptControlFinder::byName(command.name);
    // found.control stays null while the name is missing or matches several controls, so both
    // cases keep the wait going.
    if (found.control)
        return next();
    if (deadline.hasExpired())
        return fail(QStringLiteral("after %1 ms, %2").arg(command.milliseconds).arg(found.error));
    QTimer::singleShot(pollMs, this, [this, command, deadline] { waitVisible(command, deadline); });
}

void OperatorScript::balance(const QString& command)
{
    // An empty socket path means no simulator was named, and the line fails without trying to
    // connect.
    if (balanceLink->socketPath().isEmpty())
        return fail(QStringLiteral("no balance control socket was given (--balance-control SOCKET)"));
    // The reply arrives later through this callback; only then does the script move on or fail.
    balanceLink->send(command, [this](const balance::SimulatorLink::Reply& reply) {
        const QString problem = balanceProblem(*balanceLink, reply);
        if (!problem.isEmpty())
            return fail(problem);
        next();
    });
}

void OperatorScript::screenshot(const QString& file)
{
    QString error;
    if (!screenshots->save(file, screenArea, &error))
        return fail(error);
    next();
}

void OperatorScript::report(const QString& message)
{
    // Flushed at once so the message is written out before quit may end the program.
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void OperatorScript::fail(const QString& problem)
{
    if (finished)
        return;
    // current names the line being played; failures found while loading go through failAt with
    // their own numbers.
    const Line& line = lines.at(current);
    failAt(line.number, line.text, problem);
}

void OperatorScript::failAt(int number, const QString& text, const QString& problem)
{
    report(QStringLiteral("%1:%2: %3\n  %4\n").arg(path).arg(number).arg(text, problem));
    finish(1);
}

void OperatorScript::stopAtProgramEnd()
{
    if (finished)
        return;
    finished = true;
    cutShort = played + 1 < lines.size();
    if (!cutShort)
        return;
    QString message = QStringLiteral("%1: the program ended before the script did; lines not played:\n").arg(path);
    for (qsizetype i = played + 1; i < lines.size(); ++i)
        message += QStringLiteral("  %1: %2\n").arg(lines.at(i).number).arg(lines.at(i).text);
    report(message);
}

int OperatorScript::exitStatus(int programStatus) const
{
    // A failed line stands whatever ended the program after it, and whenever it came: a quit
    // asked for before the program's own event loop ran (a dialog open at start) is lost.
    if (failed)
        return 1;
    // A cut-short script turns a clean exit 0 into 1, but a nonzero status of the program is kept
    // as it is.
    return cutShort && programStatus == 0 ? 1 : programStatus;
}

// The quit call comes last: the station may end the program, and this object with it.
void OperatorScript::finish(int exitStatus)
{
    if (finished)
        return;
    // finished is set before quit, so a failure reported while quit is running is ignored.
    finished = true;
    failed = exitStatus != 0;
    quit(exitStatus);
}

} // namespace ws::script
