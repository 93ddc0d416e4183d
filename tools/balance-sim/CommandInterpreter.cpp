/*
 * Parses one operator command line into a lower-cased first word and the rest as its argument,
 * looks that word up in the static commands table and calls the entry's member function against
 * the shared BalanceModel. Each handler checks its argument with the helpers below and answers
 * nullopt when the argument is unacceptable. execute turns that nullopt into an "error: usage:
 * ..." reply built from the entry's usage text. A successful result carries the reply text,
 * optional bytes to transmit once and the quit flag, and `now` is passed on to the model calls
 * that take a time.
 */
#include "CommandInterpreter.h"

#include <QStringList>

#include <cmath>

namespace ws::balancesim {

namespace {

// One shared success word, used by done() and by the commands that also transmit bytes, so every
// accepted command answers the same way.
const QString okReply = QStringLiteral("ok");

CommandResult done()
{
    // In CommandResult field order: accepted, reply "ok", nothing to transmit, keep running.
    return {true, okReply, {}, false};
}

CommandResult failure(const QString& text)
{
    return {false, QStringLiteral("error: ") + text, {}, false};
}

// Bounds are inclusive, so "load 1000000" passes and "load 1000000.5" does not; isfinite also
// rejects infinities and NaN that the text conversion may accept.
std::optional<double> number(const QString& text, double min, double max)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < min || value > max)
        return std::nullopt;
    return value;
}

// toInt fails on fractions such as "2.5" and on values outside int, so these give nullopt rather
// than a truncated number.
std::optional<int> wholeNumber(const QString& text, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

// Exact, case-sensitive match; callers lower-case the text first.
std::optional<bool> onOff(const QString& text)
{
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    return std::nullopt;
}

// Text from outside is echoed in messages only as printable ASCII, and short.
QString printable(const QString& text)
{
    QString shown;
    // At most the first 40 characters are kept, and each one outside 0x20 to 0x7e, such as a tab
    // or CR, becomes '?'.
    for (const QChar c : text.left(40))
        shown.append(c.unicode() >= 0x20 && c.unicode() < 0x7f ? c : QChar('?'));
    return shown;
}

bool isUnitText(const QString& text)
{
    // Allows 1 to 8 characters; the lower bound excludes 0x20, so a unit can hold no blank.
    if (text.isEmpty() || text.size() > 8)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

} // namespace

// The table's order is the order help() lists. execute scans it linearly, and takesArgument must
// agree with whether an argument was given.
const CommandInterpreter::Command CommandInterpreter::commands[] = {
    {"load", "load GRAMS (-1000000 to 1000000)", true, &CommandInterpreter::load},
    {"remove", "remove", false, &CommandInterpreter::remove},
    {"tare", "tare", false, &CommandInterpreter::tare},
    {"settle", "settle SECONDS (0 to 600)", true, &CommandInterpreter::settle},
    {"noise", "noise GRAMS (0 to 1000)", true, &CommandInterpreter::noise},
    {"decimals", "decimals N (0 to 6)", true, &CommandInterpreter::decimals},
    {"unit", "unit TEXT (1 to 8 printable characters, no blanks)", true, &CommandInterpreter::unit},
    {"silence", "silence on|off", true, &CommandInterpreter::silence},
    {"error", "error ES|I|+|-|off", true, &CommandInterpreter::error},
    {"garbage", "garbage N (1 to 65536 bytes)", true, &CommandInterpreter::garbage},
    {"longline", "longline N (1 to 1000000 characters)", true, &CommandInterpreter::longline},
    {"rate", "rate N (0.1 to 1000 lines per second)", true, &CommandInterpreter::rate},
    {"baud", "baud N (300 to 115200 to pace the output like a serial line, 0 for unpaced)", true,
     &CommandInterpreter::baud},
    {"status", "status", false, &CommandInterpreter::status},
    {"sent", "sent", false, &CommandInterpreter::sent},
    {"help", "help", false, &CommandInterpreter::showHelp},
    {"quit", "quit", false, &CommandInterpreter::quit},
};

CommandInterpreter::CommandInterpreter(BalanceModel& balance)
    : balance(balance)
{
}

CommandResult CommandInterpreter::execute(const QString& line, double now)
{
    // simplified() trims the line and collapses each whitespace run to one space, so "  load \t
    // 100 " becomes "load 100" and the first blank is the only separator.
    const QString text = line.simplified();
    // An empty reply tells the caller to answer nothing.
    if (text.isEmpty())
        return {true, {}, {}, false};
    // Without a blank, indexOf gives -1, and left(-1) returns the whole text as the word.
    const qsizetype blank = text.indexOf(' ');
    // Only the word is lower-cased; the argument keeps its case, which matters for "unit".
    const QString word = text.left(blank).toLower();
    const QString argument = blank < 0 ? QString() : text.mid(blank + 1);
    for (const Command& command : commands) {
        if (word != QLatin1String(command.name))
            continue;
        std::optional<CommandResult> result;
        // The handler runs only when an argument is present exactly when the entry expects one, so
        // "remove now" or a bare "load" falls through to the usage error.
        if (command.takesArgument != argument.isEmpty())
            result = (this->*command.run)(argument, now);
        return result.value_or(failure(QStringLiteral("usage: ") + QLatin1String(command.usage)));
    }
    // The unknown word is echoed only through printable(), so it is at most 40 ASCII characters.
    return failure(QStringLiteral("unknown command \"%1\"; type \"help\" for the list").arg(printable(word)));
}

QString CommandInterpreter::help()
{
    QStringList usages;
    for (const Command& command : commands)
        usages.append(QLatin1String(command.usage));
    return QStringLiteral("commands: ") + usages.join(QStringLiteral("; "));
}

std::optional<CommandResult> CommandInterpreter::load(const QString& argument, double now)
{
    const auto grams = number(argument, -1.0e6, 1.0e6);
    if (!grams)
        return std::nullopt;
    balance.placeLoad(*grams, now);
    return done();
}

std::optional<CommandResult> CommandInterpreter::remove(const QString&, double now)
{
    balance.removeLoad(now);
    return done();
}

// The balance's tare key: the display is zeroed at the load on the pan; nothing is sent for it.
std::optional<CommandResult> CommandInterpreter::tare(const QString&, double)
{
    // Takes no time, since the model's tare() is not given one.
    balance.tare();
    return done();
}

std::optional<CommandResult> CommandInterpreter::settle(const QString& argument, double)
{
    // Zero seconds is accepted.
    const auto seconds = number(argument, 0.0, 600.0);
    if (!seconds)
        return std::nullopt;
    balance.setSettleSeconds(*seconds);
    return done();
}

std::optional<CommandResult> CommandInterpreter::noise(const QString& argument, double)
{
    const auto grams = number(argument, 0.0, 1000.0);
    if (!grams)
        return std::nullopt;
    balance.setNoise(*grams);
    return done();
}

std::optional<CommandResult> CommandInterpreter::decimals(const QString& argument, double)
{
    // Only whole numbers 0 to 6; "2.0" is rejected by toInt.
    const auto count = wholeNumber(argument, 0, 6);
    if (!count)
        return std::nullopt;
    balance.setDecimals(*count);
    return done();
}

std::optional<CommandResult> CommandInterpreter::unit(const QString& argument, double)
{
    if (!isUnitText(argument))
        return std::nullopt;
    // toLatin1 loses nothing here because isUnitText lets only printable ASCII through.
    balance.setUnit(argument.toLatin1());
    return done();
}

std::optional<CommandResult> CommandInterpreter::silence(const QString& argument, double)
{
    // Lower-cased, so "ON" and "Off" are accepted too.
    const auto on = onOff(argument.toLower());
    if (!on)
        return std::nullopt;
    balance.setSilent(*on);
    return done();
}

std::optional<CommandResult> CommandInterpreter::error(const QString& argument, double)
{
    // Matched case-insensitively below, so "es" selects Syntax and "i" selects Internal.
    static const std::pair<QLatin1String, ErrorReply> replies[] = {
        {QLatin1String("off"), ErrorReply::Off},       {QLatin1String("ES"), ErrorReply::Syntax},
        {QLatin1String("I"), ErrorReply::Internal},    {QLatin1String("+"), ErrorReply::Overload},
        {QLatin1String("-"), ErrorReply::Underload},
    };
    for (const auto& [name, reply] : replies) {
        if (argument.compare(name, Qt::CaseInsensitive) == 0) {
            balance.setErrorReply(reply);
            return done();
        }
    }
    return std::nullopt;
}

std::optional<CommandResult> CommandInterpreter::garbage(const QString& argument, double)
{
    const auto count = wholeNumber(argument, 1, 65536);
    if (!count)
        return std::nullopt;
    // The bytes go out once as `transmit`, while the operator still gets "ok".
    return CommandResult {true, okReply, balance.garbage(*count), false};
}

std::optional<CommandResult> CommandInterpreter::longline(const QString& argument, double)
{
    const auto count = wholeNumber(argument, 1, 1000000);
    if (!count)
        return std::nullopt;
    // longLine is static, so it builds the line without reading or changing the balance.
    return CommandResult {true, okReply, BalanceModel::longLine(*count), false};
}

std::optional<CommandResult> CommandInterpreter::rate(const QString& argument, double)
{
    const auto perSecond = number(argument, 0.1, 1000.0);
    if (!perSecond)
        return std::nullopt;
    balance.setRate(*perSecond);
    return done();
}

std::optional<CommandResult> CommandInterpreter::baud(const QString& argument, double)
{
    const auto rate = wholeNumber(argument, 0, 115200);
    // The range check allows 0 to 115200, and the second test then rejects 1 to 299: "baud 150"
    // fails, while "baud 0" means unpaced.
    if (!rate || (*rate > 0 && *rate < 300))
        return std::nullopt;
    balance.setBaud(*rate);
    return done();
}

std::optional<CommandResult> CommandInterpreter::status(const QString&, double now)
{
    return CommandResult {true, balance.status(now), {}, false};
}

// The last line of the continuous output without its CR LF, "silent" while nothing is sent.
std::optional<CommandResult> CommandInterpreter::sent(const QString&, double)
{
    if (balance.isSilent())
        return CommandResult {true, QStringLiteral("silent"), {}, false};
    const QByteArray line = balance.lastLine();
    if (line.isEmpty())
        return CommandResult {true, QStringLiteral("nothing sent yet"), {}, false};
    // The trailing CR LF is cut only when present. printable() then caps the text at 40 characters
    // and turns any other control bytes into '?'.
    return CommandResult {true, printable(QString::fromLatin1(line.chopped(line.endsWith("\r\n") ? 2 : 0))), {}, false};
}

std::optional<CommandResult> CommandInterpreter::showHelp(const QString&, double)
{
    return CommandResult {true, help(), {}, false};
}

std::optional<CommandResult> CommandInterpreter::quit(const QString&, double)
{
    // The only handler that sets quit.
    return CommandResult {true, okReply, {}, true};
}

} // namespace ws::balancesim
