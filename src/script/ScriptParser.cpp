/*
 * Turns one script line into a ScriptCommand: the first word picks an entry of the syntaxes table,
 * whose function parses the rest of the line or returns nullopt, in which case parse reports that
 * entry's usage. Texts come in two forms: type and screenshot only lose one pair of outer double
 * quotes, while texts compared with the screen also turn \n into a line break, matching
 * ScriptControlFinder::quoted. Names and time-outs are checked by isName and milliseconds for
 * every command that takes them.
 */
#include "script/ScriptParser.h"

#include <QRegularExpression>

#include <utility>

namespace ws::script {

namespace {

using Kind = ScriptCommand::Kind;

const QRegularExpression& blank()
{
    static const QRegularExpression pattern(QStringLiteral("\\s"));
    return pattern;
}

// The word before the first blank, and the rest without its outer blanks.
std::pair<QString, QString> splitFirst(const QString& text)
{
    const qsizetype at = text.indexOf(blank());
    if (at < 0)
        return {text, QString()};
    // The rest keeps its inner blanks, so "lbl  Ready  now" gives lbl and "Ready  now".
    return {text.left(at), text.mid(at).trimmed()};
}

QString unquoted(const QString& text)
{
    // Only a matching pair at both ends is removed; a lone " is kept, since the size must be at
    // least 2.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.mid(1, text.size() - 2);
    return text;
}

// A text to compare with what a control shows.
QString screenText(const QString& text)
{
    return unquoted(text).replace(QLatin1String("\\n"), QLatin1String("\n"));
}

std::optional<int> milliseconds(const QString& word)
{
    // At most nine digits keeps the value below the int limit, e.g. 999999999; signs, blanks and
    // empty words fail.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(word).hasMatch())
        return std::nullopt;
    return word.toInt();
}

bool isName(const QString& word)
{
    if (word.isEmpty() || word.startsWith(u'"'))
        return false;
    const qsizetype dot = word.indexOf(u'.');
    // The first dot must have text on both sides: a.b passes, while .b and a. fail.
    return dot < 0 || (dot > 0 && dot < word.size() - 1);
}

std::optional<ScriptCommand> textOnly(Kind kind, const QString& text)
{
    // An empty text is a syntax error, so type "" is refused once unquoted.
    if (text.isEmpty())
        return std::nullopt;
    return ScriptCommand {.kind = kind, .text = text};
}

std::optional<ScriptCommand> nameAndText(Kind kind, const QString& rest)
{
    const auto [name, text] = splitFirst(rest);
    if (!isName(name) || text.isEmpty())
        return std::nullopt;
    return ScriptCommand {.kind = kind, .name = name, .text = screenText(text)};
}

std::optional<ScriptCommand> click(const QString& rest)
{
    const auto [name, more] = splitFirst(rest);
    // click takes one name and nothing after it.
    if (!isName(name) || !more.isEmpty())
        return std::nullopt;
    return ScriptCommand {.kind = Kind::Click, .name = name};
}

std::optional<ScriptCommand> clickText(const QString& rest)
{
    return textOnly(Kind::ClickText, screenText(rest));
}

std::optional<ScriptCommand> type(const QString& rest)
{
    return textOnly(Kind::Type, unquoted(rest));
}

std::optional<ScriptCommand> expect(const QString& rest)
{
    return nameAndText(Kind::Expect, rest);
}

std::optional<ScriptCommand> expectContains(const QString& rest)
{
    return nameAndText(Kind::ExpectContains, rest);
}

std::optional<ScriptCommand> expectVisible(const QString& rest)
{
    const auto [name, answer] = splitFirst(rest);
    // Only the exact words yes and no are taken.
    if (!isName(name) || (answer != QLatin1String("yes") && answer != QLatin1String("no")))
        return std::nullopt;
    return ScriptCommand {.kind = Kind::ExpectVisible, .name = name, .visible = answer == QLatin1String("yes")};
}

std::optional<ScriptCommand> wait(const QString& rest)
{
    const std::optional<int> ms = milliseconds(rest);
    if (!ms)
        return std::nullopt;
    return ScriptCommand {.kind = Kind::Wait, .milliseconds = *ms};
}

// The last word is the time-out when it is a number and a text comes before it.
std::optional<ScriptCommand> waitUntil(const QString& rest)
{
    auto [name, text] = splitFirst(rest);
    if (!isName(name) || text.isEmpty())
        return std::nullopt;
    int timeout = ScriptCommand::DefaultWaitUntilMs;
    const qsizetype lastBlank = text.lastIndexOf(blank());
    // "lblState Ready now 3000" gives the text Ready now and the time-out 3000; "lblState 3000"
    // has no blank in its text, so 3000 is the text and the time-out stays 10000; "lblState Step 2
    // of 3" takes 3 as the time-out.
    if (lastBlank > 0) {
        if (const std::optional<int> ms = milliseconds(text.mid(lastBlank + 1))) {
            timeout = *ms;
            text = text.left(lastBlank).trimmed();
        }
    }
    return ScriptCommand {.kind = Kind::WaitUntil, .name = name, .text = screenText(text), .milliseconds = timeout};
}

std::optional<ScriptCommand> waitVisible(const QString& rest)
{
    const auto [name, more] = splitFirst(rest);
    if (!isName(name))
        return std::nullopt;
    if (more.isEmpty())
        return ScriptCommand {.kind = Kind::WaitVisible, .name = name, .milliseconds = ScriptCommand::DefaultWaitUntilMs};
    // Anything after the name must be a time-out on its own.
    const std::optional<int> timeout = milliseconds(more);
    if (!timeout)
        return std::nullopt;
    return ScriptCommand {.kind = Kind::WaitVisible, .name = name, .milliseconds = *timeout};
}

std::optional<ScriptCommand> balance(const QString& rest)
{
    return textOnly(Kind::Balance, rest);
}

std::optional<ScriptCommand> screenshot(const QString& rest)
{
    return textOnly(Kind::Screenshot, unquoted(rest));
}

std::optional<ScriptCommand> quit(const QString& rest)
{
    return rest.isEmpty() ? std::optional(ScriptCommand {.kind = Kind::Quit}) : std::nullopt;
}

struct Syntax {
    const char* word;
    const char* usage;
    std::optional<ScriptCommand> (*parse)(const QString& rest);
};

// Each word is compared whole, so the order here only sets the order of the list in the
// unknown-command message.
const Syntax syntaxes[] = {
    {"click", "click NAME", click},
    {"click-text", "click-text TEXT", clickText},
    {"type", "type TEXT", type},
    {"expect", "expect NAME TEXT", expect},
    {"expect-contains", "expect-contains NAME TEXT", expectContains},
    {"expect-visible", "expect-visible NAME yes|no", expectVisible},
    {"wait", "wait MS", wait},
    {"wait-until", "wait-until NAME TEXT [TIMEOUT_MS]", waitUntil},
    {"wait-visible", "wait-visible NAME [TIMEOUT_MS]", waitVisible},
    {"balance", "balance COMMAND", balance},
    {"screenshot", "screenshot FILE", screenshot},
    {"quit", "quit", quit},
};

QString commandList()
{
    QStringList words;
    for (const Syntax& syntax : syntaxes)
        words << QLatin1String(syntax.word);
    return words.join(QLatin1String(", "));
}

} // namespace

bool ScriptParser::isSkipped(const QString& line)
{
    const QString text = line.trimmed();
    // Only whole lines starting with # are comments; a # later in a line is part of that line.
    return text.isEmpty() || text.startsWith(u'#');
}

std::optional<ScriptCommand> ScriptParser::parse(const QString& line, QString* error)
{
    const auto [word, rest] = splitFirst(line.trimmed());
    for (const Syntax& syntax : syntaxes) {
        if (word != QLatin1String(syntax.word))
            continue;
        std::optional<ScriptCommand> command = syntax.parse(rest);
        if (!command)
            *error = QStringLiteral("expected: %1").arg(QLatin1String(syntax.usage));
        return command;
    }
    *error = QStringLiteral("unknown command \"%1\" (the commands are %2)").arg(word, commandList());
    return std::nullopt;
}

} // namespace ws::script
