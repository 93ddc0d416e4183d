#include "labdb/TsqlParser.h"

#include "labdb/LabCatalog.h"
#include "labdb/SqlError.h"
#include "labdb/SqlLexer.h"

#include <QHash>
#include <QSet>

namespace ws::labdb {

namespace {

// Words that end an expression or a name list and so can never be an alias.
const QSet<QString>& reservedWords()
{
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
    static const QSet<QString> hints = {"nolock", "readuncommitted", "readcommitted", "holdlock",
                                        "rowlock", "updlock", "readpast", "tablock", "paglock",
                                        "xlock", "serializable", "repeatableread"};
    return hints;
}

// A built-in function of the server and the SQLite function that does its work.
struct BuiltIn {
    QString stored;
    int minArgs;
    int maxArgs; // -1: any number
    bool aggregate = false;
};

const QHash<QString, BuiltIn>& builtIns()
{
    static const QHash<QString, BuiltIn> functions = {
        {"charindex", {"ws_charindex", 2, 3}},
        {"isnumeric", {"ws_isnumeric", 1, 1}},
        {"getdate", {"ws_getdate", 0, 0}},
        {"isnull", {"ifnull", 2, 2}},
        {"len", {"ws_len", 1, 1}},
        {"upper", {"upper", 1, 1}},
        {"lower", {"lower", 1, 1}},
        {"ltrim", {"ltrim", 1, 1}},
        {"rtrim", {"rtrim", 1, 1}},
        {"abs", {"abs", 1, 1}},
        {"round", {"round", 2, 2}},
        {"replace", {"replace", 3, 3}},
        {"substring", {"substr", 3, 3}},
        {"coalesce", {"coalesce", 2, -1}},
        {"count", {"count", 1, 1, true}},
        {"sum", {"sum", 1, 1, true}},
        {"min", {"min", 1, 1, true}},
        {"max", {"max", 1, 1, true}},
        {"avg", {"avg", 1, 1, true}},
    };
    return functions;
}

QString quoted(const QString& name)
{
    QString inner = name;
    inner.replace(u'"', QLatin1String("\"\""));
    return u'"' + inner + u'"';
}

QString literal(const QString& value)
{
    QString inner = value;
    inner.replace(u'\'', QLatin1String("''"));
    return u'\'' + inner + u'\'';
}

// A dotted name as read: its parts and the text as written.
struct Name {
    QStringList parts;
    QString written;
};

class Parser {
public:
    Parser(const QString& text)
        : text(text)
        , tokens(tokenize(text))
    {
    }

    ParsedStatement statement()
    {
        ParsedStatement result;
        const SqlToken& first = peek();
        if (first.is("select")) {
            result.sql = selectStatement();
        } else if (first.is("update")) {
            result.sql = updateStatement();
        } else if (first.is("insert")) {
            result.sql = insertStatement();
        } else if (first.is("delete")) {
            result.sql = deleteStatement();
        } else if (first.is("exec") || first.is("execute")
                   || ((first.kind == SqlToken::Word || first.kind == SqlToken::Quoted)
                       && !reservedWords().contains(first.text.toLower()))) {
            procedureCall(result);
        } else {
            syntax();
        }
        acceptSymbol(";");
        if (peek().kind != SqlToken::End)
            syntax();
        result.tableCalls = tableCalls;
        return result;
    }

private:
    // --- token access -------------------------------------------------------------------

    const SqlToken& peek(int ahead = 0) const
    {
        const int i = std::min<int>(pos + ahead, int(tokens.size()) - 1);
        return tokens.at(i);
    }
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
        const SqlToken& at = peek();
        if (at.kind != SqlToken::End)
            throw syntaxErrorNear(at.text);
        throw syntaxErrorNear(pos > 0 ? tokens.at(pos - 1).text : QString());
    }

    bool isNamePart(const SqlToken& t) const
    {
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
        int end = tokens.at(pos - 1).offset + int(writtenLength(tokens.at(pos - 1)));
        while (peek().isSymbol(".") && name.parts.size() < 4) {
            take();
            if (peek().isSymbol(".")) {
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
        if (t.kind != SqlToken::Quoted)
            return t.text.size();
        // A delimited name: find its closing delimiter in the text (doubled ones stay inside).
        const QChar close = text.at(t.offset) == u'[' ? u']' : u'"';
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
        return text.size() - t.offset;
    }

    // --- procedure calls ----------------------------------------------------------------

    void procedureCall(ParsedStatement& result)
    {
        result.kind = ParsedStatement::Procedure;
        if (!accept("exec"))
            accept("execute");
        const Name name = dottedName();
        if (name.parts.size() > 3)
            syntax();
        result.procedureName = name.written;
        result.procedureParts = name.parts;
        if (peek().kind == SqlToken::End || peek().isSymbol(";"))
            return;
        do {
            result.arguments.append(argument());
        } while (acceptSymbol(","));
    }

    ProcedureArgument argument()
    {
        ProcedureArgument arg;
        if (peek().kind == SqlToken::Variable && peek(1).isSymbol("=")) {
            arg.name = take().text.mid(1).toLower();
            take();
        }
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
        if (t.isSymbol("-") || t.isSymbol("+")) {
            sign = take().text;
            if (peek().kind != SqlToken::Number)
                syntax();
        }
        if (peek().kind == SqlToken::Number) {
            const QString number = (sign == QLatin1String("-") ? sign : QString()) + take().text;
            bool whole = false;
            const qlonglong value = number.toLongLong(&whole);
            if (whole)
                return value;
            return number.toDouble();
        }
        if (peek().kind == SqlToken::Variable)
            throw SqlError(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(peek().text));
        if (bareWordIsText && (t.kind == SqlToken::Word || t.kind == SqlToken::Quoted)
            && !reservedWords().contains(t.text.toLower()))
            return take().text;
        syntax();
    }

    // --- select -------------------------------------------------------------------------

    QString selectStatement()
    {
        QString limit;
        QString sql = selectCore(&limit);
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

    QString selectCore(QString* limit)
    {
        expect("select");
        QString sql = QStringLiteral("SELECT ");
        if (accept("distinct"))
            sql += QStringLiteral("DISTINCT ");
        else
            accept("all");
        if (limit && accept("top")) {
            const bool paren = acceptSymbol("(");
            if (peek().kind != SqlToken::Number)
                syntax();
            *limit = take().text;
            if (paren)
                expectSymbol(")");
        }
        sql += selectItem();
        while (acceptSymbol(","))
            sql += QStringLiteral(", ") + selectItem();
        if (accept("from"))
            sql += QStringLiteral(" FROM ") + fromClause();
        if (accept("where"))
            sql += QStringLiteral(" WHERE ") + expression();
        if (accept("group")) {
            expect("by");
            sql += QStringLiteral(" GROUP BY ") + expression();
            while (acceptSymbol(","))
                sql += QStringLiteral(", ") + expression();
        }
        if (accept("having"))
            sql += QStringLiteral(" HAVING ") + expression();
        return sql;
    }

    QString selectItem()
    {
        if (acceptSymbol("*"))
            return QStringLiteral("*");
        if (isNamePart(peek()) && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
            const QString table = take().text;
            take();
            take();
            return quoted(table) + QStringLiteral(".*");
        }
        if (isNamePart(peek()) && peek(1).isSymbol("=")) {
            const QString alias = take().text;
            take();
            return expression() + QStringLiteral(" AS ") + quoted(alias);
        }
        const int start = pos;
        QString item = expression();
        if (accept("as")) {
            if (peek().kind == SqlToken::String)
                return item + QStringLiteral(" AS ") + quoted(take().text);
            return item + QStringLiteral(" AS ") + quoted(identifier());
        }
        if (isAliasNext())
            return item + QStringLiteral(" AS ") + quoted(take().text);
        // A plain column is answered under the name as written, as the server does.
        if (isPlainName(start, pos))
            item += QStringLiteral(" AS ") + quoted(tokens.at(pos - 1).text);
        return item;
    }

    bool isPlainName(int from, int to) const
    {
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
            if (peek().is("with") && peek(1).isSymbol("(")) {
                take();
                hintList();
            } else if (peek().isSymbol("(") && peek(1).kind == SqlToken::Word
                       && tableHints().contains(peek(1).text.toLower())) {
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
            if (peek().kind != SqlToken::Word || !tableHints().contains(peek().text.toLower()))
                syntax();
            take();
        } while (acceptSymbol(","));
        expectSymbol(")");
    }

    QString tableSource()
    {
        if (peek().isSymbol("(") && peek(1).is("select")) {
            take();
            const QString sub = selectStatement();
            expectSymbol(")");
            accept("as");
            return u'(' + sub + QStringLiteral(") AS ") + quoted(identifier());
        }
        const Name name = dottedName();
        const std::optional<LabObject> object = LabCatalog::find(name.parts);
        QString sql;
        if (object && object->kind == LabObject::TableFunction) {
            if (!peek().isSymbol("("))
                throw SqlError(216, QStringLiteral("Parameters were not supplied for the function '%1'.")
                                        .arg(name.written));
            sql = tableFunction(*object);
        } else {
            skipHints();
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
        if (!alias.isEmpty())
            sql += QStringLiteral(" AS ") + quoted(alias);
        else if (object->kind == LabObject::TableFunction)
            sql += QStringLiteral(" AS ") + quoted(name.parts.last());
        return sql;
    }

    QString tableFunction(const LabObject& object)
    {
        TableFunctionCall call;
        call.function = object.storedName;
        call.placeholder = QStringLiteral("ws_tvf_%1").arg(tableCalls.size());
        expectSymbol("(");
        if (!acceptSymbol(")")) {
            do {
                call.args.append(constant(false));
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        tableCalls.append(call);
        return QStringLiteral("temp.") + quoted(call.placeholder);
    }

    // --- update, insert, delete ---------------------------------------------------------

    QString writableTable()
    {
        const Name name = dottedName();
        const std::optional<LabObject> object = LabCatalog::find(name.parts);
        if (!object || object->kind == LabObject::TableFunction || object->kind == LabObject::ScalarFunction)
            throw invalidObject(name.written);
        skipHints();
        return quoted(object->storedName);
    }

    QString updateStatement()
    {
        expect("update");
        QString sql = QStringLiteral("UPDATE ") + writableTable() + QStringLiteral(" SET ");
        expect("set");
        do {
            if (!sql.endsWith(QLatin1String("SET ")))
                sql += QStringLiteral(", ");
            QString column = identifier();
            if (acceptSymbol("."))
                column = identifier(); // alias.column: SQLite names the column alone
            expectSymbol("=");
            sql += quoted(column) + QStringLiteral(" = ") + expression();
        } while (acceptSymbol(","));
        if (accept("where"))
            sql += QStringLiteral(" WHERE ") + expression();
        return sql;
    }

    QString insertStatement()
    {
        expect("insert");
        accept("into");
        QString sql = QStringLiteral("INSERT INTO ") + writableTable() + QStringLiteral(" (");
        expectSymbol("(");
        QStringList columns;
        do {
            columns.append(quoted(identifier()));
        } while (acceptSymbol(","));
        expectSymbol(")");
        sql += columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
        expect("values");
        QStringList rows;
        do {
            expectSymbol("(");
            QStringList values;
            do {
                values.append(expression());
            } while (acceptSymbol(","));
            expectSymbol(")");
            if (values.size() != columns.size())
                throw SqlError(110, QStringLiteral("There are fewer columns in the INSERT statement than values "
                                                   "specified in the VALUES clause. The number of values in the "
                                                   "VALUES clause must match the number of columns specified in "
                                                   "the INSERT statement."));
            rows.append(u'(' + values.join(QStringLiteral(", ")) + u')');
        } while (acceptSymbol(","));
        return sql + rows.join(QStringLiteral(", "));
    }

    QString deleteStatement()
    {
        expect("delete");
        accept("from");
        QString sql = QStringLiteral("DELETE FROM ") + writableTable();
        if (accept("where"))
            sql += QStringLiteral(" WHERE ") + expression();
        return sql;
    }

    // --- expressions --------------------------------------------------------------------

    QString expression()
    {
        const Nesting nesting(depth);
        QString sql = conjunction();
        while (accept("or"))
            sql += QStringLiteral(" OR ") + conjunction();
        return sql;
    }

    QString conjunction()
    {
        QString sql = negation();
        while (accept("and"))
            sql += QStringLiteral(" AND ") + negation();
        return sql;
    }

    QString negation()
    {
        const Nesting nesting(depth);
        if (accept("not"))
            return QStringLiteral("NOT ") + negation();
        return predicate();
    }

    QString predicate()
    {
        if (accept("exists")) {
            expectSymbol("(");
            const QString sub = selectStatement();
            expectSymbol(")");
            return QStringLiteral("EXISTS (") + sub + u')';
        }
        const QString left = additive();
        static const char* const comparisons[] = {"=", "<>", "!=", "<=", ">=", "<", ">"};
        for (const char* op : comparisons) {
            if (acceptSymbol(op)) {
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
        const bool negated = accept("not");
        const QString no = negated ? QStringLiteral(" NOT") : QString();
        if (accept("in")) {
            expectSymbol("(");
            QString list;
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
            const QString low = additive();
            expect("and");
            return left + no + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ") + additive();
        }
        if (negated)
            syntax();
        return left;
    }

    QString additive()
    {
        QString sql = multiplicative();
        while (peek().isSymbol("+") || peek().isSymbol("-")) {
            const QString op = take().text;
            sql += u' ' + op + u' ' + multiplicative();
        }
        return sql;
    }

    QString multiplicative()
    {
        QString sql = unary();
        while (peek().isSymbol("*") || peek().isSymbol("/") || peek().isSymbol("%")) {
            const QString op = take().text;
            sql += u' ' + op + u' ' + unary();
        }
        return sql;
    }

    QString unary()
    {
        const Nesting nesting(depth);
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            const QString sign = take().text;
            return sign + unary();
        }
        return primary();
    }

    QString primary()
    {
        const SqlToken& t = peek();
        switch (t.kind) {
        case SqlToken::Number:
            return take().text;
        case SqlToken::String:
            return literal(take().text);
        case SqlToken::Variable:
            throw SqlError(137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(t.text));
        case SqlToken::Symbol:
            if (acceptSymbol("(")) {
                QString inner = peek().is("select") ? selectStatement() : expression();
                expectSymbol(")");
                return u'(' + inner + u')';
            }
            syntax();
        case SqlToken::End:
            syntax();
        default:
            break;
        }
        if (accept("null"))
            return QStringLiteral("NULL");
        if (peek().is("case"))
            return caseExpression();
        const Name name = dottedName();
        if (peek().isSymbol("("))
            return functionCall(name);
        QStringList parts;
        for (const QString& part : name.parts)
            parts.append(quoted(part));
        return parts.join(u'.');
    }

    QString caseExpression()
    {
        expect("case");
        QString sql = QStringLiteral("CASE");
        if (!peek().is("when"))
            sql += u' ' + expression();
        if (!peek().is("when"))
            syntax();
        while (accept("when")) {
            sql += QStringLiteral(" WHEN ") + expression();
            expect("then");
            sql += QStringLiteral(" THEN ") + expression();
        }
        if (accept("else"))
            sql += QStringLiteral(" ELSE ") + expression();
        expect("end");
        return sql + QStringLiteral(" END");
    }

    QString functionCall(const Name& name)
    {
        QString stored;
        int minArgs = 0;
        int maxArgs = -1;
        bool aggregate = false;
        if (name.parts.size() == 1) {
            const auto it = builtIns().constFind(name.parts.first().toLower());
            if (it == builtIns().constEnd())
                throw unknownFunction(name.written);
            stored = it->stored;
            minArgs = it->minArgs;
            maxArgs = it->maxArgs;
            aggregate = it->aggregate;
        } else {
            const std::optional<LabObject> object = LabCatalog::find(name.parts);
            if (!object || object->kind != LabObject::ScalarFunction)
                throw SqlError(4121, QStringLiteral("Cannot find either column \"%1\" or the user-defined function "
                                                    "or aggregate \"%2\", or the name is ambiguous.")
                                         .arg(name.parts.first(), name.written));
            stored = object->storedName;
        }
        expectSymbol("(");
        QStringList args;
        QString prefix;
        if (aggregate && accept("distinct"))
            prefix = QStringLiteral("DISTINCT ");
        if (aggregate && stored == QLatin1String("count") && acceptSymbol("*")) {
            args.append(QStringLiteral("*"));
        } else if (!peek().isSymbol(")")) {
            do {
                args.append(expression());
            } while (acceptSymbol(","));
        }
        expectSymbol(")");
        if (args.size() < minArgs || (maxArgs >= 0 && args.size() > maxArgs))
            throw SqlError(174, QStringLiteral("The %1 function requires %2 argument(s).")
                                    .arg(name.written.toLower())
                                    .arg(minArgs));
        return stored + u'(' + prefix + args.join(QStringLiteral(", ")) + u')';
    }

    // Deeply nested text is refused before it can exhaust the stack.
    class Nesting {
    public:
        explicit Nesting(int& depth)
            : depth(depth)
        {
            if (++depth > 200)
                throw SqlError(191, QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite "
                                                   "the query or break it up into smaller queries."));
        }
        ~Nesting() { --depth; }

    private:
        int& depth;
    };

    const QString& text;
    QList<SqlToken> tokens;
    int pos = 0;
    int depth = 0;
    QList<TableFunctionCall> tableCalls;
};

} // namespace

ParsedStatement TsqlParser::parse(const QString& text)
{
    return Parser(text).statement();
}

} // namespace ws::labdb
