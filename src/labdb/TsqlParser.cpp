/*
 * Translates statements of the server's dialect into SQLite text for the embedded laboratory
 * database. A Parser tokenizes the text once and reads it by recursive descent, with pos as the
 * shared cursor. next() picks the statement kind from the first token and fills a ParsedStatement
 * with rewritten SQL, or with a procedure call, a session setting or a transaction end. Names are
 * resolved through LabCatalog, and arithmetic and written values become calls to ws_ functions.
 * Expression types are carried in typed so a select can report column hints. parse() reads exactly
 * one statement; split() reads a whole batch and cuts it into statement texts.
 */
#include "labdb/TsqlParser.h"

#include "labdb/LabCatalog.h"
#include "labdb/SessionSettings.h"
#include "labdb/SqlError.h"
#include "labdb/SqlLexer.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>

namespace ws::labdb {

namespace {

// How many statements of a batch are read between two asks whether reading may go on.
constexpr qsizetype StatementsRead = 256;

// Words that end an expression or a name list and so can never be an alias.
const QSet<QString>& reservedWords()
{
    // Looked up in lower case. A word here is never read as an alias, a name part, a bare
    // procedure name or a bare-word argument, so in "select a from t" the alias search stops at
    // from.
    static const QSet<QString> words = {
        "select", "from", "where", "union", "order", "group", "having", "as", "and", "or", "not",
        "on", "join", "inner", "left", "right", "outer", "cross", "full", "into", "values", "set",
        "is", "null", "in", "like", "between", "exists", "top", "distinct", "all", "by", "asc",
        "desc", "with", "case", "when", "then", "else", "end", "update", "insert", "delete",
        "exec", "execute", "escape",
    };
    return words;
}

const QSet<QString>& tableHints()
{
    // Only these words are accepted inside a hint list. A bare parenthesis after a table is taken
    // as hints only when its first word is one of them. The hints are dropped from the SQLite
    // text.
    static const QSet<QString> hints = {"nolock", "readuncommitted", "readcommitted", "holdlock",
                                        "rowlock", "updlock", "readpast", "tablock", "paglock",
                                        "xlock", "serializable", "repeatableread"};
    return hints;
}

// A built-in function of the server and the SQLite function that does its work.
// Its result type is fixed, or (Unknown) that of its arguments.
struct BuiltIn {
    QString stored;
    int minArgs;
    int maxArgs; // -1: any number
    ColumnType type = ColumnType::Unknown;
    bool aggregate = false;
};

const QHash<QString, BuiltIn>& builtIns()
{
    // Keyed by lower-case name, so GETDATE and getdate match; functionCall looks here only for
    // one-part names. Entries without a type (isnull, abs, round, coalesce, sum, min, max, avg)
    // take their first argument's type, or for coalesce the widest one. isnull becomes SQLite's
    // ifnull and substring becomes substr.
    static const QHash<QString, BuiltIn> functions = {
        {"charindex", {"ws_charindex", 2, 3, ColumnType::Int}},
        {"isnumeric", {"ws_isnumeric", 1, 1, ColumnType::Int}},
        {"getdate", {"ws_getdate", 0, 0, ColumnType::DateTime}},
        {"isnull", {"ifnull", 2, 2}},
        {"len", {"ws_len", 1, 1, ColumnType::Int}},
        {"upper", {"upper", 1, 1, ColumnType::Text}},
        {"lower", {"lower", 1, 1, ColumnType::Text}},
        {"ltrim", {"ltrim", 1, 1, ColumnType::Text}},
        {"rtrim", {"rtrim", 1, 1, ColumnType::Text}},
        {"abs", {"abs", 1, 1}},
        {"round", {"round", 2, 2}},
        {"replace", {"replace", 3, 3, ColumnType::Text}},
        {"substring", {"substr", 3, 3, ColumnType::Text}},
        {"coalesce", {"coalesce", 2, -1}},
        {"count", {"count", 1, 1, ColumnType::Int, true}},
        {"sum", {"sum", 1, 1, ColumnType::Unknown, true}},
        {"min", {"min", 1, 1, ColumnType::Unknown, true}},
        {"max", {"max", 1, 1, ColumnType::Unknown, true}},
        {"avg", {"avg", 1, 1, ColumnType::Unknown, true}},
    };
    return functions;
}

// The server's arithmetic: a division by zero and a text that is no number are errors, and +
// joins two texts. SQLite's operators would answer null or 0 instead.
QString arithmetic(const QString& op)
{
    // chain calls this only after matching one of these five symbols.
    static const QHash<QString, QString> functions = {
        {"+", "ws_add"}, {"-", "ws_subtract"}, {"*", "ws_multiply"}, {"/", "ws_divide"}, {"%", "ws_modulo"},
    };
    return functions.value(op);
}

QString quoted(const QString& name)
{
    // Double quotes make SQLite read an identifier; an embedded quote is doubled, so a"b becomes
    // "a""b".
    QString inner = name;
    inner.replace(u'"', QLatin1String("\"\""));
    return u'"' + inner + u'"';
}

QString literal(const QString& value)
{
    // Embedded quotes are doubled: O'Neil becomes 'O''Neil'.
    QString inner = value;
    inner.replace(u'\'', QLatin1String("''"));
    return u'\'' + inner + u'\'';
}

// A dotted name as read: its parts and the text as written.
struct Name {
    // One entry per dotted part; an empty entry is a part left out, as the schema in db..name.
    QStringList parts;
    // The exact source span, delimiters included, used in error messages and as the procedure
    // name.
    QString written;
};

class Parser {
public:
    // text is held by reference, so the Parser must not outlive it; parse and split build it as a
    // temporary. The whole text is tokenized here, and the reading check also goes to the
    // tokenizer.
    Parser(const QString& text, const ReadingCheck& mayRead)
        : text(text)
        , tokens(tokenize(text, mayRead))
        , mayRead(mayRead)
    {
    }

    ParsedStatement statement()
    {
        ParsedStatement result = next();
        // Anything left after one statement and its semicolons, such as a second statement, is a
        // syntax error naming that token.
        if (peek().kind != SqlToken::End)
            syntax();
        return result;
    }

    // The texts of the statements of a batch. A statement after the first starts with its
    // keyword (a procedure is called without exec only at the start of a batch).
    QStringList statements()
    {
        // Offset in text of each statement's first token, recorded before the statement is read.
        QList<int> starts;
        while (peek().kind != SqlToken::End) {
            if (acceptSymbol(";"))
                continue;
            // A later statement that starts with a bare procedure name, or with anything else that
            // is not a statement keyword, is refused here.
            if (!starts.isEmpty() && !startsStatement(peek()))
                syntax();
            // The check runs before the 1st, 257th, 513th and later such statements; a false
            // answer aborts the split with the insufficient-memory error.
            if (mayRead && starts.size() % StatementsRead == 0 && !mayRead(0))
                throw insufficientMemory();
            starts.append(peek().offset);
            // Each statement is read in full, so a syntax or setting error anywhere refuses the
            // whole batch before any text is returned.
            next();
        }
        // With zero or one statement the batch comes back unchanged, surrounding blanks and
        // semicolons included.
        if (starts.size() <= 1)
            return {text};
        QStringList texts;
        for (int i = 0; i < starts.size(); ++i) {
            // A statement runs to the start of the next one, so a separating semicolon stays at
            // its end: "select 1; select 2" gives "select 1;" and "select 2".
            const int end = i + 1 < starts.size() ? starts.at(i + 1) : int(text.size());
            texts.append(text.mid(starts.at(i), end - starts.at(i)).trimmed());
        }
        return texts;
    }

private:
    static bool startsStatement(const SqlToken& t)
    {
        // IF counts because transactionEnd reads its one accepted form; a bare word never starts a
        // later statement.
        return t.is("select") || t.is("update") || t.is("insert") || t.is("delete") || t.is("exec")
            || t.is("execute") || t.is("set") || t.is("if");
    }

    ParsedStatement next()
    {
        ParsedStatement result;
        // Placeholders are numbered per statement, so the first table function of each statement
        // is ws_tvf_0.
        tableCalls.clear();
        const SqlToken& first = peek();
        if (first.is("select")) {
            result.sql = selectStatement(&result.columnHints);
        } else if (first.is("update")) {
            result.sql = updateStatement();
        } else if (first.is("insert")) {
            result.sql = insertStatement();
        } else if (first.is("delete")) {
            result.sql = deleteStatement();
        } else if (first.is("set")) {
            setting(result);
        } else if (first.is("if")) {
            transactionEnd(result);
        } else if (first.is("exec") || first.is("execute")
                   || ((first.kind == SqlToken::Word || first.kind == SqlToken::Quoted)
                       && !reservedWords().contains(first.text.toLower()))) {
            // Reached with exec or execute, or with any non-reserved word or delimited name, so
            // "MyProc 1, 'x'" is a call.
            procedureCall(result);
        } else {
            syntax();
        }
        // Trailing semicolons belong to this statement, so statements() next sees the following
        // statement's first token.
        while (acceptSymbol(";")) {
        }
        result.tableCalls = tableCalls;
        return result;
    }

    // --- token access -------------------------------------------------------------------

    const SqlToken& peek(int ahead = 0) const
    {
        // Clamped to the last token, the end marker, so looking past the end answers End and never
        // runs off the list.
        const int i = std::min<int>(pos + ahead, int(tokens.size()) - 1);
        return tokens.at(i);
    }
    // Never moves past the last token, so repeated takes at the end keep answering it.
    const SqlToken& take() { return tokens.at(pos < tokens.size() - 1 ? pos++ : pos); }

    bool accept(const char* keyword)
    {
        if (!peek().is(keyword))
            return false;
        ++pos;
        return true;
    }
    void expect(const char* keyword)
    {
        if (!accept(keyword))
            syntax();
    }
    bool acceptSymbol(const char* symbol)
    {
        if (!peek().isSymbol(symbol))
            return false;
        ++pos;
        return true;
    }
    void expectSymbol(const char* symbol)
    {
        if (!acceptSymbol(symbol))
            syntax();
    }

    // The server names the token where reading stopped (the last one at the end of the text).
    [[noreturn]] void syntax() const
    {
        // For "select a from" the error names from, the last token read; for empty text it names
        // nothing.
        const SqlToken& at = peek();
        if (at.kind != SqlToken::End)
            throw syntaxErrorNear(at.text);
        throw syntaxErrorNear(pos > 0 ? tokens.at(pos - 1).text : QString());
    }

    bool isNamePart(const SqlToken& t) const
    {
        // Delimited names are always name parts, even when they spell a reserved word, as [from]
        // does.
        return t.kind == SqlToken::Quoted || (t.kind == SqlToken::Word && !reservedWords().contains(t.text.toLower()));
    }

    bool isAliasNext() const { return isNamePart(peek()); }

    QString identifier()
    {
        if (!isNamePart(peek()))
            syntax();
        return take().text;
    }

    // database.schema.name, schema.name or name; "db..name" leaves the schema empty.
    Name dottedName()
    {
        Name name;
        const int start = peek().offset;
        name.parts.append(identifier());
        // end tracks where the last real part finishes in text, delimiters included, so written
        // reproduces the name exactly.
        int end = tokens.at(pos - 1).offset + int(writtenLength(tokens.at(pos - 1)));
        // At most four parts are read; callers refuse more than they allow, as procedureCall
        // refuses four.
        while (peek().isSymbol(".") && name.parts.size() < 4) {
            take();
            if (peek().isSymbol(".")) {
                // An empty part for the omitted schema; the next pass takes the second dot and
                // reads the name.
                name.parts.append(QString());
                continue;
            }
            name.parts.append(identifier());
            end = tokens.at(pos - 1).offset + int(writtenLength(tokens.at(pos - 1)));
        }
        name.written = text.mid(start, end - start);
        return name;
    }

    qsizetype writtenLength(const SqlToken& t) const
    {
        // Token text is the name without delimiters, so for a delimited name its length is not the
        // written length.
        if (t.kind != SqlToken::Quoted)
            return t.text.size();
        // A delimited name: find its closing delimiter in the text (doubled ones stay inside).
        const QChar close = text.at(t.offset) == u'[' ? u']' : u'"';
        // For [a]]b] starting at [, the pair ]] is skipped and the final ] answers length 6.
        qsizetype i = t.offset + 1;
        while (i < text.size()) {
            if (text.at(i) == close) {
                if (i + 1 < text.size() && text.at(i + 1) == close) {
                    i += 2;
                    continue;
                }
                return i + 1 - t.offset;
            }
            ++i;
        }
        // With no closing delimiter the name runs to the end of the text.
        return text.size() - t.offset;
    }

    // --- procedure calls ----------------------------------------------------------------

    void procedureCall(ParsedStatement& result)
    {
        // Both keywords are optional here, since next() also sends bare names.
        result.kind = ParsedStatement::Procedure;
        if (!accept("exec"))
            accept("execute");
        const Name name = dottedName();
        // Four-part names, which dottedName can read, are refused.
        if (name.parts.size() > 3)
            syntax();
        result.procedureName = name.written;
        result.procedureParts = name.parts;
        // With nothing after the name, the call has no arguments.
        if (peek().kind == SqlToken::End || peek().isSymbol(";"))
            return;
        do {
            result.arguments.append(argument());
        } while (acceptSymbol(","));
    }

    ProcedureArgument argument()
    {
        ProcedureArgument arg;
        // @Sample = 'x' is a named argument stored as sample: lower-cased, without its @.
        if (peek().kind == SqlToken::Variable && peek(1).isSymbol("=")) {
            arg.name = take().text.mid(1).toLower();
            take();
        }
        // Bare words are allowed here, so exec p Ready passes the text Ready.
        arg.value = constant(true);
        return arg;
    }

    // A literal value: text, number, null; a bare word is taken as text, as the server does for
    // procedure arguments.
    QVariant constant(bool bareWordIsText)
    {
        const SqlToken& t = peek();
        if (t.kind == SqlToken::String) {
            take();
            return t.text;
        }
        if (t.is("null")) {
            take();
            return QVariant();
        }
        QString sign;
        // A sign must be followed directly by a number; + is dropped and - is joined to the
        // digits.
        if (t.isSymbol("-") || t.isSymbol("+")) {
            sign = take().text;
            if (peek().kind != SqlToken::Number)
                syntax();
        }
        if (peek().kind == SqlToken::Number) {
            // -5 answers the whole number -5; 1.5, or a whole number too large for 64 bits, falls
            // back to a double.
            const QString number = (sign == QLatin1String("-") ? sign : QString()) + take().text;
            bool whole = false;
            const qlonglong value = number.toLongLong(&whole);
            if (whole)
                return value;
            return number.toDouble();
        }
        // Variables are never accepted, here or anywhere else in the dialect read.
        if (peek().kind == SqlToken::Variable)
            throw SqlError(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(peek().text));
        // t is still the token at the start, but a sign has already demanded a number, so this
        // only sees unsigned words.
        if (bareWordIsText && (t.kind == SqlToken::Word || t.kind == SqlToken::Quoted)
            && !reservedWords().contains(t.text.toLower()))
            return take().text;
        // Anything else, a reserved word included, is refused.
        syntax();
    }

    // --- session settings and the end of a client's transaction ------------------------

    // SET option[, option...] value. An option the server does not know, or a value it does
    // not keep, refuses the whole batch before anything in it runs.
    void setting(ParsedStatement& result)
    {
        expect("set");
        result.kind = ParsedStatement::Setting;
        // SET @variable is refused with the same 137 as any other variable.
        if (peek().kind == SqlToken::Variable)
            throw SqlError(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(peek().text));
        do {
            // All options share one value, read once after the list by the rules of the first
            // option, as in SET ANSI_NULLS, QUOTED_IDENTIFIER ON.
            result.settings.append(optionName());
        } while (acceptSymbol(","));
        result.settingValue = optionValue(result.settings.first());
        for (const QString& option : std::as_const(result.settings))
            SessionSettings::check(option, result.settingValue);
    }

    // The option as written; one of several words with single blanks between them.
    QString optionName()
    {
        // For SET TRANSACTION ISOLATION LEVEL the answer is the three words as written, with
        // single blanks; any other word after transaction is a syntax error.
        if (peek().kind != SqlToken::Word)
            syntax();
        QString name = take().text;
        if (name.compare(QLatin1String("transaction"), Qt::CaseInsensitive) == 0) {
            name += u' ' + take().text;
            if (!tokens.at(pos - 1).is("isolation") || !peek().is("level"))
                syntax();
            name += u' ' + take().text;
        } else if (name.compare(QLatin1String("statistics"), Qt::CaseInsensitive) == 0
                   && peek().kind == SqlToken::Word) {
            // statistics takes the following word when there is one, as in SET STATISTICS IO.
            name += u' ' + take().text;
        }
        return name;
    }

    // A word (upper case), a whole number with its sign, or a text; an isolation level is one
    // or two words.
    QString optionValue(const QString& option)
    {
        const SqlToken& t = peek();
        // A quoted value is kept as written, case included.
        if (t.kind == SqlToken::String)
            return take().text;
        if (t.kind == SqlToken::Number || t.isSymbol("-") || t.isSymbol("+")) {
            // Numbers go through constant, so -1 answers "-1" and 1.5 is refused.
            const QVariant number = constant(false);
            if (number.typeId() != QMetaType::LongLong)
                syntax();
            return number.toString();
        }
        // A statement keyword is never a value, so SET NOCOUNT followed by a SELECT is a syntax
        // error, not a setting of SELECT.
        if (t.kind != SqlToken::Word || startsStatement(t))
            syntax();
        QString value = take().text.toUpper();
        // Only an isolation level reads a second word, as in READ COMMITTED; stopping at a
        // statement keyword keeps SERIALIZABLE from taking a following SELECT.
        if (option.startsWith(QLatin1String("transaction"), Qt::CaseInsensitive) && peek().kind == SqlToken::Word
            && !startsStatement(peek()))
            value += u' ' + take().text.toUpper();
        return value;
    }

    // IF @@TRANCOUNT > 0 COMMIT|ROLLBACK [TRAN|TRANSACTION]: the one IF the server takes.
    void transactionEnd(ParsedStatement& result)
    {
        expect("if");
        // The case of @@TRANCOUNT does not matter, but the number must be written exactly 0: 00 or
        // > 1 is refused.
        if (peek().kind != SqlToken::Variable
            || peek().text.compare(QLatin1String("@@trancount"), Qt::CaseInsensitive) != 0)
            syntax();
        take();
        expectSymbol(">");
        if (peek().kind != SqlToken::Number || peek().text != QLatin1String("0"))
            syntax();
        take();
        // commit stays false for ROLLBACK; either may be followed by TRAN or TRANSACTION.
        if (accept("commit"))
            result.commit = true;
        else
            expect("rollback");
        if (!accept("tran"))
            accept("transaction");
        result.kind = ParsedStatement::TransactionEnd;
    }

    // --- select -------------------------------------------------------------------------

    // hints, when given, gets the types of the first select list's items.
    QString selectStatement(ColumnHints* hints = nullptr)
    {
        // Only the first select's TOP is read. It is held back and appended as LIMIT after ORDER
        // BY, where SQLite expects it.
        QString limit;
        QString sql = selectCore(&limit, hints);
        // Union branches pass no hints, so column types come from the first branch only.
        while (accept("union")) {
            sql += accept("all") ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            sql += selectCore(nullptr);
        }
        if (accept("order")) {
            expect("by");
            sql += QStringLiteral(" ORDER BY ") + orderList();
        }
        if (!limit.isEmpty())
            sql += QStringLiteral(" LIMIT ") + limit;
        return sql;
    }

    QString selectCore(QString* limit, ColumnHints* hints = nullptr)
    {
        expect("select");
        QString sql = QStringLiteral("SELECT ");
        if (accept("distinct"))
            sql += QStringLiteral("DISTINCT ");
        else
            accept("all");
        // TOP 5 and TOP (5) are both read; the count must be a number token, so TOP (@n) is
        // refused.
        if (limit && accept("top")) {
            const bool paren = acceptSymbol("(");
            if (peek().kind != SqlToken::Number)
                syntax();
            *limit = take().text;
            if (paren)
                expectSymbol(")");
        }
        sql += selectItem(hints);
        while (acceptSymbol(","))
            sql += QStringLiteral(", ") + selectItem(hints);
        if (accept("from"))
            sql += QStringLiteral(" FROM ") + fromClause();
        if (accept("where"))
            sql += QStringLiteral(" WHERE ") + expression();
        if (accept("group")) {
            expect("by");
            // Each grouping expression is translated like any other expression, with arithmetic
            // becoming ws_ calls.
            sql += QStringLiteral(" GROUP BY ") + expression();
            while (acceptSymbol(","))
                sql += QStringLiteral(", ") + expression();
        }
        if (accept("having"))
            sql += QStringLiteral(" HAVING ") + expression();
        return sql;
    }

    QString selectItem(ColumnHints* hints)
    {
        // Reset per item, so only a star read by this item marks it.
        starItem = false;
        const QString item = selectItemText();
        if (hints) {
            // For "select a, *, 1, t.*" the items become Unknown, Unknown, Int, Unknown, with
            // firstStar 1 and lastStar 3.
            if (starItem) {
                if (hints->firstStar < 0)
                    hints->firstStar = int(hints->items.size());
                hints->lastStar = int(hints->items.size());
            }
            hints->items.append(starItem ? ColumnType::Unknown : typed);
        }
        return item;
    }

    QString selectItemText()
    {
        if (acceptSymbol("*")) {
            starItem = true;
            return QStringLiteral("*");
        }
        // t.* is written as "t".*; the table is named by one part only.
        if (isNamePart(peek()) && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
            const QString table = take().text;
            take();
            take();
            starItem = true;
            return quoted(table) + QStringLiteral(".*");
        }
        // label = expression, the server's other alias form, becomes expression AS "label".
        if (isNamePart(peek()) && peek(1).isSymbol("=")) {
            const QString alias = take().text;
            take();
            return expression() + QStringLiteral(" AS ") + quoted(alias);
        }
        const int start = pos;
        QString item = expression();
        if (accept("as")) {
            // AS 'label' takes a text as the alias.
            if (peek().kind == SqlToken::String)
                return item + QStringLiteral(" AS ") + quoted(take().text);
            return item + QStringLiteral(" AS ") + quoted(identifier());
        }
        // An alias may follow without AS; reserved words cannot be one, so in "select a from t"
        // from is not taken as a's alias.
        if (isAliasNext())
            return item + QStringLiteral(" AS ") + quoted(take().text);
        // A plain column is answered under the name as written, as the server does.
        if (isPlainName(start, pos))
            item += QStringLiteral(" AS ") + quoted(tokens.at(pos - 1).text);
        return item;
    }

    bool isPlainName(int from, int to) const
    {
        // True only when exactly the tokens read alternate name, dot, name: s.Id (3 tokens) is
        // plain, s.Id + 1 is not. The alias is then the last part, Id.
        for (int i = from; i < to; ++i) {
            const SqlToken& t = tokens.at(i);
            const bool name = (i - from) % 2 == 0;
            if (name ? !isNamePart(t) : !t.isSymbol("."))
                return false;
        }
        return to > from && (to - from) % 2 == 1;
    }

    QString orderList()
    {
        QString sql;
        do {
            if (!sql.isEmpty())
                sql += QStringLiteral(", ");
            // Each key may carry DESC or ASC; without one the text carries neither.
            sql += expression();
            if (accept("desc"))
                sql += QStringLiteral(" DESC");
            else if (accept("asc"))
                sql += QStringLiteral(" ASC");
        } while (acceptSymbol(","));
        return sql;
    }

    QString fromClause()
    {
        // Reads comma-separated sources and INNER, plain and LEFT [OUTER] joins, each followed by
        // ON; at any other word the loop stops and the caller reads on.
        QString sql = tableSource();
        for (;;) {
            if (acceptSymbol(",")) {
                sql += QStringLiteral(", ") + tableSource();
                continue;
            }
            QString join;
            if (accept("inner")) {
                expect("join");
                join = QStringLiteral(" JOIN ");
            } else if (accept("join")) {
                join = QStringLiteral(" JOIN ");
            } else if (accept("left")) {
                accept("outer");
                expect("join");
                join = QStringLiteral(" LEFT JOIN ");
            } else {
                break;
            }
            sql += join + tableSource();
            expect("on");
            sql += QStringLiteral(" ON ") + expression();
        }
        return sql;
    }

    void skipHints()
    {
        for (;;) {
            // Both WITH (NOLOCK) and a bare (NOLOCK) are read, and several lists may follow one
            // another.
            if (peek().is("with") && peek(1).isSymbol("(")) {
                take();
                hintList();
            } else if (peek().isSymbol("(") && peek(1).kind == SqlToken::Word
                       && tableHints().contains(peek(1).text.toLower())) {
                // A bare parenthesis counts only if its first word is a known hint, so other
                // parentheses after a table are left alone.
                hintList();
            } else {
                return;
            }
        }
    }

    void hintList()
    {
        expectSymbol("(");
        do {
            // Every word in the list must be a known hint; an unknown one is a syntax error.
            if (peek().kind != SqlToken::Word || !tableHints().contains(peek().text.toLower()))
                syntax();
            take();
        } while (acceptSymbol(","));
        expectSymbol(")");
    }

    QString tableSource()
    {
        // A derived table must have an alias; AS before it is optional.
        if (peek().isSymbol("(") && peek(1).is("select")) {
            const Nesting nesting(depth);
            take();
            const QString sub = selectStatement();
            expectSymbol(")");
            accept("as");
            return u'(' + sub + QStringLiteral(") AS ") + quoted(identifier());
        }
        const Name name = dottedName();
        // The catalog answers the object behind the name's parts; its storedName, not the written
        // name, goes into the SQL.
        const std::optional<LabObject> object = LabCatalog::find(name.parts);
        QString sql;
        if (object && object->kind == LabObject::TableFunction) {
            // A table function named without parentheses fails with 216, naming it as written.
            if (!peek().isSymbol("("))
                throw SqlError(216, QStringLiteral("Parameters were not supplied for the function '%1'.")
                                        .arg(name.written));
            sql = tableFunction(*object);
        } else {
            // Hints are read both before and after the alias, so "t WITH (NOLOCK) x" and "t x
            // (NOLOCK)" are both accepted.
            skipHints();
            // A scalar function in FROM is refused like an unknown name.
            if (!object || object->kind == LabObject::ScalarFunction)
                throw invalidObject(name.written);
            sql = quoted(object->storedName);
        }
        QString alias;
        if (accept("as"))
            alias = identifier();
        else if (isAliasNext())
            alias = take().text;
        skipHints();
        // A table function without an alias is aliased by its last name part, so columns can be
        // qualified with the function's own name.
        if (!alias.isEmpty())
            sql += QStringLiteral(" AS ") + quoted(alias);
        else if (object->kind == LabObject::TableFunction)
            sql += QStringLiteral(" AS ") + quoted(name.parts.last());
        return sql;
    }

    QString tableFunction(const LabObject& object)
    {
        // The call is not written inline: the statement reads a temp table named by the
        // placeholder, and the function with its constant arguments goes out in tableCalls.
        TableFunctionCall call;
        call.function = object.storedName;
        call.placeholder = QStringLiteral("ws_tvf_%1").arg(tableCalls.size());
        expectSymbol("(");
        if (!acceptSymbol(")")) {
            do {
                // Arguments must be literals, without bare words; a column or an expression is a
                // syntax error.
                call.args.append(constant(false));
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        tableCalls.append(call);
        return QStringLiteral("temp.") + quoted(call.placeholder);
    }

    // --- update, insert, delete ---------------------------------------------------------

    // The stored name of the table written to.
    QString writableTable()
    {
        const Name name = dottedName();
        const std::optional<LabObject> object = LabCatalog::find(name.parts);
        // Functions cannot be written to and are refused like unknown names.
        if (!object || object->kind == LabObject::TableFunction || object->kind == LabObject::ScalarFunction)
            throw invalidObject(name.written);
        // Views are found but refused with their own error.
        if (object->kind == LabObject::View)
            throw viewNotWritable(name.written);
        skipHints();
        return object->storedName;
    }

    // A value written into a column: converted to the column's type as the server converts it.
    static QString stored(const QString& value, const QString& table, const QString& column)
    {
        // stored("5", "samples", "Rack") gives ws_store(5, 'samples', 'Rack'); the table's stored
        // name and the column are passed as text.
        return QStringLiteral("ws_store(%1, %2, %3)").arg(value, literal(table), literal(column));
    }

    QString updateStatement()
    {
        expect("update");
        const QString table = writableTable();
        QString sql = QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ");
        expect("set");
        do {
            // Before the first assignment the text still ends in "SET ", which tells the first
            // assignment apart from the rest.
            if (!sql.endsWith(QLatin1String("SET ")))
                sql += QStringLiteral(", ");
            QString column = identifier();
            if (acceptSymbol("."))
                column = identifier(); // alias.column: SQLite names the column alone
            expectSymbol("=");
            // The column as written, without its alias prefix, names the target for ws_store.
            sql += quoted(column) + QStringLiteral(" = ") + stored(expression(), table, column);
        } while (acceptSymbol(","));
        if (accept("where"))
            sql += QStringLiteral(" WHERE ") + expression();
        return sql;
    }

    QString insertStatement()
    {
        expect("insert");
        accept("into");
        const QString table = writableTable();
        QString sql = QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" (");
        // A column list is required, and VALUES must follow it; a missing list or a SELECT in
        // place of VALUES is a syntax error.
        expectSymbol("(");
        QStringList columns;
        do {
            columns.append(identifier());
        } while (acceptSymbol(","));
        expectSymbol(")");
        QStringList quotedColumns;
        for (const QString& column : std::as_const(columns))
            quotedColumns.append(quoted(column));
        sql += quotedColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
        expect("values");
        QStringList rows;
        do {
            expectSymbol("(");
            QStringList values;
            do {
                const QString value = expression();
                // A value past the column count has no column to store into and is left unwrapped;
                // the count check after the row refuses it.
                values.append(values.size() < columns.size() ? stored(value, table, columns.at(values.size())) : value);
            } while (acceptSymbol(","));
            expectSymbol(")");
            // Any mismatch raises 110: VALUES (1) against columns (a, b) fails as well as VALUES
            // (1, 2, 3).
            if (values.size() != columns.size())
                throw SqlError(110, QStringLiteral("There are fewer columns in the INSERT statement than values "
                                                   "specified in the VALUES clause. The number of values in the "
                                                   "VALUES clause must match the number of columns specified in "
                                                   "the INSERT statement."));
            rows.append(u'(' + values.join(QStringLiteral(", ")) + u')');
        } while (acceptSymbol(","));
        // Several parenthesized rows after VALUES become one multi-row insert.
        return sql + rows.join(QStringLiteral(", "));
    }

    QString deleteStatement()
    {
        expect("delete");
        // FROM is optional, as in the server's DELETE t WHERE ....
        accept("from");
        QString sql = QStringLiteral("DELETE FROM ") + quoted(writableTable());
        if (accept("where"))
            sql += QStringLiteral(" WHERE ") + expression();
        return sql;
    }

    // --- expressions --------------------------------------------------------------------

    // Each part of an expression leaves its type in typed: the server's type of its value, or
    // Unknown for a column (its table declares it).
    QString expression()
    {
        // Precedence from loosest: OR, AND, NOT, comparisons, + and -, then *, / and %, then
        // signs, then primaries; each level calls the next.
        QString sql = conjunction();
        while (accept("or")) {
            sql += QStringLiteral(" OR ") + conjunction();
            // Logical results are truth values, typed as int.
            typed = ColumnType::Int;
        }
        return sql;
    }

    QString conjunction()
    {
        QString sql = negation();
        while (accept("and")) {
            sql += QStringLiteral(" AND ") + negation();
            typed = ColumnType::Int;
        }
        return sql;
    }

    QString negation()
    {
        if (accept("not")) {
            const Nesting nesting(depth);
            // NOT NOT a is read recursively, taking one nesting level per NOT.
            const QString sql = QStringLiteral("NOT ") + negation();
            typed = ColumnType::Int;
            return sql;
        }
        return predicate();
    }


    // A condition is a truth value (an int); a plain value keeps its type.
    QString predicate()
    {
        bool truth = true;
        // condition clears truth only when it answers a plain value, whose type it has already
        // left in typed.
        const QString sql = condition(truth);
        if (truth)
            typed = ColumnType::Int;
        return sql;
    }

    QString condition(bool& truth)
    {
        if (accept("exists")) {
            const Nesting nesting(depth);
            // The subquery's own column hints are not kept.
            expectSymbol("(");
            const QString sub = selectStatement();
            expectSymbol(")");
            return QStringLiteral("EXISTS (") + sub + u')';
        }
        // Both sides of a comparison are additive, so in "a = 1 AND b = 2" the AND is left to
        // conjunction.
        const QString left = additive();
        const ColumnType leftType = typed;
        static const char* const comparisons[] = {"=", "<>", "!=", "<=", ">=", "<", ">"};
        for (const char* op : comparisons) {
            if (acceptSymbol(op)) {
                // != is written as <>.
                const QString shown = QLatin1String(op) == QLatin1String("!=") ? QStringLiteral("<>")
                                                                              : QString::fromLatin1(op);
                return left + u' ' + shown + u' ' + additive();
            }
        }
        if (accept("is")) {
            const bool negated = accept("not");
            expect("null");
            return left + (negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
        }
        // NOT here belongs to IN, LIKE or BETWEEN; a NOT followed by none of them is a syntax
        // error.
        const bool negated = accept("not");
        const QString no = negated ? QStringLiteral(" NOT") : QString();
        if (accept("in")) {
            const Nesting nesting(depth);
            expectSymbol("(");
            QString list;
            // IN takes either a subquery or a list of expressions.
            if (peek().is("select")) {
                list = selectStatement();
            } else {
                list = expression();
                while (acceptSymbol(","))
                    list += QStringLiteral(", ") + expression();
            }
            expectSymbol(")");
            return left + no + QStringLiteral(" IN (") + list + u')';
        }
        if (accept("like"))
            return left + no + QStringLiteral(" LIKE ") + additive();
        if (accept("between")) {
            // The bounds are additive, so in "x BETWEEN 1 AND 5 AND y = 2" the second AND stays
            // outside BETWEEN.
            const QString low = additive();
            expect("and");
            return left + no + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ") + additive();
        }
        if (negated)
            syntax();
        typed = leftType;
        // A plain value is no condition, so predicate leaves its type alone.
        truth = false;
        return left;
    }

    QString additive()
    {
        return chain({"+", "-"}, &Parser::multiplicative);
    }

    QString multiplicative()
    {
        return chain({"*", "/", "%"}, &Parser::unary);
    }

    // Operands joined by left-associative operators: each operator becomes the function that
    // does the server's arithmetic, the first innermost. The text is put together once, so
    // that reading a long chain takes time in proportion to its length.
    QString chain(std::initializer_list<const char*> operators, QString (Parser::*operand)())
    {
        // "a - b + c" collects functions [ws_subtract, ws_add] and operands [b, c] and is written
        // ws_add(ws_subtract(a, b), c).
        const QString first = (this->*operand)();
        ColumnType type = typed;
        QStringList functions;
        QStringList operands;
        const auto atOperator = [&] {
            return std::any_of(operators.begin(), operators.end(), [&](const char* op) { return peek().isSymbol(op); });
        };
        while (atOperator()) {
            functions.append(arithmetic(take().text));
            operands.append((this->*operand)());
            // The chain's type is the widest of its operands, by ColumnTypes::wider.
            type = ColumnTypes::wider(type, typed);
        }
        typed = type;
        QString sql;
        for (qsizetype i = functions.size() - 1; i >= 0; --i)
            sql += functions.at(i) + u'(';
        sql += first;
        for (const QString& next : std::as_const(operands))
            sql += QStringLiteral(", ") + next + u')';
        return sql;
    }

    QString unary()
    {
        // Signs stay as SQLite operators; only binary + - * / % become functions.
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            const Nesting nesting(depth);
            const QString sign = take().text;
            // Two minus signs side by side would start a comment.
            const QString operand = unary();
            // "- -5" keeps its blank; joined as "--5" it would read as a comment.
            return sign + (operand.startsWith(u'-') ? QStringLiteral(" ") : QString()) + operand;
        }
        return primary();
    }

    QString primary()
    {
        const SqlToken& t = peek();
        switch (t.kind) {
        case SqlToken::Number:
            // The token holds only digits: a sign was taken by unary, so -2147483648 is typed from
            // 2147483648.
            typed = numberType(t.text);
            return take().text;
        case SqlToken::String:
            typed = ColumnType::Text;
            // The lexer's text is quoted again for SQLite.
            return literal(take().text);
        case SqlToken::Variable:
            throw SqlError(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(t.text));
        case SqlToken::Symbol:
            if (acceptSymbol("(")) {
                const Nesting nesting(depth);
                // A parenthesized subquery answers Unknown; a parenthesized expression keeps its
                // inner type.
                const bool query = peek().is("select");
                QString inner = query ? selectStatement() : expression();
                expectSymbol(")");
                if (query)
                    typed = ColumnType::Unknown;
                return u'(' + inner + u')';
            }
            // Any other symbol, and the end of the text, are syntax errors.
            syntax();
        case SqlToken::End:
            syntax();
        default:
            break;
        }
        if (accept("null")) {
            // NULL is typed as int.
            typed = ColumnType::Int;
            return QStringLiteral("NULL");
        }
        if (peek().is("case"))
            return caseExpression();
        // A name followed by ( is a function call; otherwise it is a column reference.
        const Name name = dottedName();
        if (peek().isSymbol("("))
            return functionCall(name);
        typed = ColumnType::Unknown;
        QStringList parts;
        for (const QString& part : name.parts)
            parts.append(quoted(part));
        // s.Id becomes "s"."Id".
        return parts.join(u'.');
    }

    QString caseExpression()
    {
        const Nesting nesting(depth);
        // Both forms are read: CASE x WHEN ... and CASE WHEN condition ...; at least one WHEN is
        // required.
        expect("case");
        QString sql = QStringLiteral("CASE");
        if (!peek().is("when"))
            sql += u' ' + expression();
        if (!peek().is("when"))
            syntax();
        std::optional<ColumnType> type;
        const auto result = [&] {
            const QString value = expression();
            // Only THEN and ELSE results widen the type; the WHEN expressions do not count.
            type = type ? ColumnTypes::wider(*type, typed) : typed;
            return value;
        };
        while (accept("when")) {
            sql += QStringLiteral(" WHEN ") + expression();
            expect("then");
            sql += QStringLiteral(" THEN ") + result();
        }
        if (accept("else"))
            sql += QStringLiteral(" ELSE ") + result();
        expect("end");
        typed = type.value_or(ColumnType::Unknown);
        return sql + QStringLiteral(" END");
    }

    QString functionCall(const Name& name)
    {
        QString stored;
        int minArgs = 0;
        int maxArgs = -1;
        bool aggregate = false;
        ColumnType type = ColumnType::Text; // the laboratory's scalar functions answer texts
        // A one-part name must be a built-in; laboratory functions are reached only by a qualified
        // name such as schema.f.
        if (name.parts.size() == 1) {
            const auto it = builtIns().constFind(name.parts.first().toLower());
            if (it == builtIns().constEnd())
                throw unknownFunction(name.written);
            stored = it->stored;
            minArgs = it->minArgs;
            maxArgs = it->maxArgs;
            aggregate = it->aggregate;
            type = it->type;
        } else {
            const std::optional<LabObject> object = LabCatalog::find(name.parts);
            if (!object || object->kind != LabObject::ScalarFunction)
                throw SqlError(4121, QStringLiteral("Cannot find either column \"%1\" or the user-defined function "
                                                    "or aggregate \"%2\", or the name is ambiguous.")
                                         .arg(name.parts.first(), name.written));
            stored = object->storedName;
        }
        const Nesting nesting(depth);
        expectSymbol("(");
        QStringList args;
        QString prefix;
        // DISTINCT is read only inside aggregates; elsewhere it is a syntax error.
        if (aggregate && accept("distinct"))
            prefix = QStringLiteral("DISTINCT ");
        // A function without a type of its own takes its arguments' (coalesce the widest).
        std::optional<ColumnType> argumentType;
        // count(*) is the only place a bare * is an argument.
        if (aggregate && stored == QLatin1String("count") && acceptSymbol("*")) {
            args.append(QStringLiteral("*"));
        } else if (!peek().isSymbol(")")) {
            do {
                args.append(expression());
                if (!argumentType)
                    argumentType = typed;
                else if (stored == QLatin1String("coalesce"))
                    argumentType = ColumnTypes::wider(*argumentType, typed);
            } while (acceptSymbol(","));
        }
        // isnull(Rack, 0) takes Unknown from its column argument; coalesce(1, 2.5) takes
        // ColumnTypes::wider of int and float; len answers Int whatever its argument.
        typed = type == ColumnType::Unknown ? argumentType.value_or(ColumnType::Unknown) : type;
        expectSymbol(")");
        // The count is checked after the list is read. round(x) has 1 argument against 2 and
        // raises 174 naming round and 2. The message names minArgs even when there are too many
        // arguments.
        if (args.size() < minArgs || (maxArgs >= 0 && args.size() > maxArgs))
            throw SqlError(174, QStringLiteral("The %1 function requires %2 argument(s).")
                                    .arg(name.written.toLower())
                                    .arg(minArgs));
        return stored + u'(' + prefix + args.join(QStringLiteral(", ")) + u')';
    }

    // A whole number is an int, or a bigint when it needs one; any other number a float.
    static ColumnType numberType(const QString& number)
    {
        // 2147483647 is int, 2147483648 bigint, 1.5 float; a whole number too large for 64 bits is
        // also float.
        bool whole = false;
        const qlonglong value = number.toLongLong(&whole);
        if (!whole)
            return ColumnType::Float;
        return value <= std::numeric_limits<qint32>::max() ? ColumnType::Int : ColumnType::BigInt;
    }

    // Deeply nested text is refused before it can exhaust the stack: every path that reads
    // itself again opens a level here (a parenthesis, a subquery or derived table, EXISTS, IN,
    // CASE, a function's arguments, NOT, a sign).
    class Nesting {
    public:
        // A level is taken on construction and given back at the end of the scope. An over-deep
        // level throws, and the exception ends the whole parse.
        explicit Nesting(int& depth)
            : depth(depth)
        {
            if (++depth > TsqlParser::MAX_NESTING)
                throw nestedTooDeeply();
        }
        ~Nesting() { --depth; }

    private:
        int& depth;
    };

    // Borrowed from the caller; offsets of the tokens index into it.
    const QString& text;
    QList<SqlToken> tokens;
    ReadingCheck mayRead;
    // Index of the next token to read; every reading method advances it.
    int pos = 0;
    // Current nesting, counted by Nesting against TsqlParser::MAX_NESTING.
    int depth = 0;
    // The type of the last expression part read, written by each expression level and read by its
    // caller.
    ColumnType typed = ColumnType::Unknown;
    // Set by selectItemText when the item is * or t.*.
    bool starItem = false;
    // The table function calls of the statement being read, moved into its ParsedStatement by
    // next().
    QList<TableFunctionCall> tableCalls;
};

} // namespace

ParsedStatement TsqlParser::parse(const QString& text, const ReadingCheck& mayRead)
{
    // Exactly one statement; anything after it and its semicolons is an error.
    return Parser(text, mayRead).statement();
}

QStringList TsqlParser::split(const QString& batch, const ReadingCheck& mayRead)
{
    // Reads the whole batch before cutting it, so a batch with any error yields no texts.
    return Parser(batch, mayRead).statements();
}

} // namespace ws::labdb
