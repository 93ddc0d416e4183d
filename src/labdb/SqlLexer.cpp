/*
 * Turns a statement text into a flat token list in one forward pass. Scanner keeps a reference to
 * the text and a position. run alternates between skipping blanks and comments and calling next,
 * which picks a reader from the first character. Each reader moves pos past its token and records
 * where the token started. The list always ends with an End token whose offset is the text length,
 * so it is never empty, even for blank or comment-only text.
 */
#include "labdb/SqlLexer.h"

#include "labdb/SqlError.h"

namespace ws::labdb {

bool SqlToken::is(const char* keyword) const
{
    return kind == Word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool SqlToken::isSymbol(const char* symbol) const
{
    return kind == Symbol && text == QLatin1String(symbol);
}

namespace {

// Tokens are asked for in groups of this many; each takes its place in the list (twice over,
// as the list grows) and its text.
constexpr qsizetype TokensAsked = 1024;
// Each group of 1024 tokens asks for 1024 * TokenBytes bytes before it is read.
constexpr qint64 TokenBytes = 2 * qint64(sizeof(SqlToken)) + 32;

class Scanner {
public:
    explicit Scanner(const QString& text)
        : s(text)
    {
    }

    QList<SqlToken> run(const ReadingCheck& mayRead)
    {
        QList<SqlToken> tokens;
        while (skipSpaceAndComments()) {
            // The size is 0, 1024, 2048 and so on at the check, so it runs before the first token
            // and before every 1024th. A false answer throws insufficientMemory. An empty mayRead
            // skips the check.
            if (mayRead && tokens.size() % TokensAsked == 0 && !mayRead(TokensAsked * TokenBytes))
                throw insufficientMemory();
            tokens.append(next());
        }
        tokens.append(SqlToken{SqlToken::End, QString(), int(s.size())});
        return tokens;
    }

private:
    // Past the end this gives a null QChar, which is no letter, digit or quote, so lookahead such
    // as at(pos + 1) needs no bounds test.
    QChar at(qsizetype i) const { return i < s.size() ? s.at(i) : QChar(); }

    // Loops because a comment may be followed by more blanks or comments. A line comment stops
    // before its newline, which the next round skips as a blank. Returns true only when a token
    // starts at pos.
    bool skipSpaceAndComments()
    {
        for (;;) {
            while (pos < s.size() && s.at(pos).isSpace())
                ++pos;
            if (at(pos) == u'-' && at(pos + 1) == u'-') {
                while (pos < s.size() && s.at(pos) != u'\n')
                    ++pos;
            } else if (at(pos) == u'/' && at(pos + 1) == u'*') {
                const qsizetype close = s.indexOf(QLatin1String("*/"), pos + 2);
                if (close < 0)
                    throw SqlError(113, QStringLiteral("Missing end comment mark '*/'."));
                pos = close + 2;
            } else {
                return pos < s.size();
            }
        }
    }

    SqlToken next()
    {
        const int start = int(pos);
        const QChar c = s.at(pos);
        // The N prefix belongs to the string token, whose offset is at the N. "Name" or a lone N
        // falls through to word.
        if ((c == u'N' || c == u'n') && at(pos + 1) == u'\'') {
            ++pos;
            return quotedString(start);
        }
        if (c == u'\'')
            return quotedString(start);
        if (c == u'[')
            return delimited(start, u']');
        if (c == u'"')
            return delimited(start, u'"');
        if (c == u'@')
            return word(start, SqlToken::Variable);
        if (c.isLetter() || c == u'_' || c == u'#')
            return word(start, SqlToken::Word);
        // ".5" is a number, but a dot before a non-digit is a symbol, as in a.b.
        if (c.isDigit() || (c == u'.' && at(pos + 1).isDigit()))
            return number(start);
        return symbol(start);
    }

    SqlToken quotedString(int start)
    {
        QString value;
        ++pos; // opening quote
        for (;;) {
            if (pos >= s.size())
                throw SqlError(105, QStringLiteral("Unclosed quotation mark after the character string '%1'.")
                                        .arg(value));
            const QChar c = s.at(pos++);
            // A doubled quote stands for one quote and reading goes on, so 'it''s' gives it's. The
            // error text shows what was read so far.
            if (c == u'\'') {
                if (at(pos) != u'\'')
                    break;
                ++pos;
            }
            value.append(c);
        }
        return SqlToken{SqlToken::String, value, start};
    }

    SqlToken delimited(int start, QChar close)
    {
        QString value;
        ++pos;
        for (;;) {
            if (pos >= s.size())
                throw SqlError(105, QStringLiteral("Unclosed quotation mark after the character string '%1'.")
                                        .arg(value));
            const QChar c = s.at(pos++);
            // Same doubling rule with the closing mark: [a]]b] gives the name a]b.
            if (c == close) {
                if (at(pos) != close)
                    break;
                ++pos;
            }
            value.append(c);
        }
        return SqlToken{SqlToken::Quoted, value, start};
    }

    SqlToken word(int start, SqlToken::Kind kind)
    {
        // The first character is taken unread, which keeps the @ of a variable in its text.
        ++pos;
        while (pos < s.size() && (s.at(pos).isLetterOrNumber() || s.at(pos) == u'_' || s.at(pos) == u'@'
                                  || s.at(pos) == u'#' || s.at(pos) == u'$'))
            ++pos;
        return SqlToken{kind, s.mid(start, pos - start), start};
    }

    SqlToken number(int start)
    {
        while (at(pos).isDigit())
            ++pos;
        if (at(pos) == u'.') {
            ++pos;
            while (at(pos).isDigit())
                ++pos;
        }
        // An exponent is taken only when a digit follows, optionally after one sign. "1e5" is one
        // Number; "1e" is Number "1" and then Word "e".
        if ((at(pos) == u'e' || at(pos) == u'E')
            && (at(pos + 1).isDigit() || ((at(pos + 1) == u'+' || at(pos + 1) == u'-') && at(pos + 2).isDigit()))) {
            pos += 2;
            while (at(pos).isDigit())
                ++pos;
        }
        return SqlToken{SqlToken::Number, s.mid(start, pos - start), start};
    }

    SqlToken symbol(int start)
    {
        static const char* const twoChar[] = {"<>", "!=", "<=", ">=", "!<", "!>"};
        // Two-character operators are tried first, so "<=" is not read as "<" then "=".
        for (const char* op : twoChar) {
            if (s.mid(pos, 2) == QLatin1String(op)) {
                pos += 2;
                return SqlToken{SqlToken::Symbol, QString::fromLatin1(op), start};
            }
        }
        static const QString single = QStringLiteral("=<>+-*/%(),.;");
        const QChar c = s.at(pos);
        ++pos;
        // Any character outside both lists throws a syntax error near that character, for example
        // a lone "!".
        if (!single.contains(c))
            throw syntaxErrorNear(QString(c));
        return SqlToken{SqlToken::Symbol, QString(c), start};
    }

    // Only a reference: the text must outlive the Scanner, which tokenize ensures by using it
    // within one call.
    const QString& s;
    qsizetype pos = 0;
};

} // namespace

QList<SqlToken> tokenize(const QString& text, const ReadingCheck& mayRead)
{
    return Scanner(text).run(mayRead);
}

} // namespace ws::labdb
