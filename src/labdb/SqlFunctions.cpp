/*
 * Gives SQLite scalar functions that behave like the server's CHARINDEX, ISNUMERIC, LEN and
 * GETDATE, plus its arithmetic with text-to-number conversion and overflow errors. It also adds a
 * conversion for values written into typed columns and a batch-file directory lookup. Functions
 * that need the LabDatabase receive it as SQLite user data. Those that fail throw SqlError
 * internally and catch it in their callback, handing it to raiseFromFunction so no C++ exception
 * crosses into SQLite's C code. install registers everything on the database's connection and must
 * run before statements use these names.
 */
#include "labdb/SqlFunctions.h"

#include "labdb/LabDatabase.h"
#include "labdb/SqlError.h"
#include "labdb/SqliteDb.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

#include <sqlite3.h>

namespace ws::labdb {

namespace {

// Reads the text before asking for its byte count, so the count is that of the UTF-8 form. A null
// value yields an empty string.
QString textArg(sqlite3_value* value)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

void resultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when this returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

LabDatabase& owner(sqlite3_context* context)
{
    // Valid only for functions registered with &db as user data; charindex, isnumeric and len are
    // registered without it and never call this.
    return *static_cast<LabDatabase*>(sqlite3_user_data(context));
}

// Gives a 1-based position, without case, or 0 when absent; an optional third argument is a
// 1-based start, with values below 1 taken as 1. For example, charindex('b', 'abcb', 3) searches
// from index 2, finds index 3 and answers 4. A null needle or haystack gives null, and an empty
// needle gives 0.
void charindex(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString needle = textArg(argv[0]);
    const QString haystack = textArg(argv[1]);
    qsizetype from = 0;
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL)
        from = std::max<qsizetype>(0, sqlite3_value_int64(argv[2]) - 1);
    if (needle.isEmpty()) {
        sqlite3_result_int64(context, 0);
        return;
    }
    sqlite3_result_int64(context, haystack.indexOf(needle, from, Qt::CaseInsensitive) + 1);
}

// Null is 0, stored numbers are 1, and text and blobs are judged by isNumericText.
void isnumeric(sqlite3_context* context, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_int(context, 0);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_int(context, 1);
        return;
    default:
        sqlite3_result_int(context, SqlFunctions::isNumericText(textArg(argv[0])) ? 1 : 0);
    }
}

void getdate(sqlite3_context* context, int, sqlite3_value**)
{
    resultText(context, SqliteDb::dateText(owner(context).now()));
}

// Trailing spaces are not counted but leading ones are: 'ab  ' gives 2 and '  ab' gives 4. The
// count is in UTF-16 units.
void len(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    QString text = textArg(argv[0]);
    while (text.endsWith(u' '))
        text.chop(1);
    sqlite3_result_int64(context, text.size());
}

// --- the server's arithmetic -----------------------------------------------------------

enum class Operation { Add, Subtract, Multiply, Divide, Modulo };

// Modulo leaves the switch and takes the final return.
const char* nameOf(Operation operation)
{
    switch (operation) {
    case Operation::Add:
        return "add";
    case Operation::Subtract:
        return "subtract";
    case Operation::Multiply:
        return "multiply";
    case Operation::Divide:
        return "divide";
    case Operation::Modulo:
        break;
    }
    return "modulo";
}

// An operand as a number: whole or not.
struct Operand {
    bool whole = true;
    qint64 integer = 0;
    double real = 0;
    // Gives the number as a double whichever form holds it.
    double value() const { return whole ? double(integer) : real; }
};

bool isText(sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    return type == SQLITE_TEXT || type == SQLITE_BLOB;
}

// Reads both the integer and the double form; only an SQLITE_INTEGER value counts as whole.
Operand numberOf(sqlite3_value* value)
{
    Operand operand;
    operand.whole = sqlite3_value_type(value) == SQLITE_INTEGER;
    operand.integer = sqlite3_value_int64(value);
    operand.real = sqlite3_value_double(value);
    return operand;
}

// A text written as a whole number: a sign, digits, blanks around them.
bool isWholeText(const QString& text)
{
    // Allows no decimal point or exponent, so "1.0" is not whole.
    static const QRegularExpression whole(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    return whole.match(text).hasMatch();
}

// A text met with a number is converted to the number's type, as the server does.
Operand textAs(sqlite3_value* text, const Operand& other)
{
    const QString value = textArg(text);
    const QString trimmed = value.trimmed();
    bool ok = false;
    Operand operand;
    operand.whole = other.whole;
    if (other.whole) {
        if (isWholeText(value))
            operand.integer = trimmed.toLongLong(&ok);
        if (!ok)
            throw conversionFailed(value, "int");
    } else {
        operand.real = trimmed.toDouble(&ok);
        if (!ok)
            throw errorConverting("float");
    }
    return operand;
}

// The builtins catch 64-bit overflow on add, subtract and multiply, which raises 8115. Division by
// zero raises 8134. MIN / -1 is the only overflowing division. % follows the dividend's sign: -7 %
// 2 gives -1.
void wholeResult(sqlite3_context* context, Operation operation, qint64 a, qint64 b)
{
    qint64 result = 0;
    bool overflow = false;
    switch (operation) {
    case Operation::Add:
        overflow = __builtin_add_overflow(a, b, &result);
        break;
    case Operation::Subtract:
        overflow = __builtin_sub_overflow(a, b, &result);
        break;
    case Operation::Multiply:
        overflow = __builtin_mul_overflow(a, b, &result);
        break;
    case Operation::Divide:
    case Operation::Modulo:
        if (b == 0)
            throw divideByZero();
        overflow = a == std::numeric_limits<qint64>::min() && b == -1;
        if (!overflow)
            result = operation == Operation::Divide ? a / b : a % b;
        break;
    }
    if (overflow)
        throw arithmeticOverflow("bigint");
    sqlite3_result_int64(context, result);
}

// There is no overflow check here, so a result may be an infinity. fmod takes the dividend's sign,
// as the whole-number path does.
void realResult(sqlite3_context* context, Operation operation, double a, double b)
{
    switch (operation) {
    case Operation::Add:
        sqlite3_result_double(context, a + b);
        return;
    case Operation::Subtract:
        sqlite3_result_double(context, a - b);
        return;
    case Operation::Multiply:
        sqlite3_result_double(context, a * b);
        return;
    case Operation::Divide:
    case Operation::Modulo:
        if (b == 0)
            throw divideByZero();
        sqlite3_result_double(context, operation == Operation::Divide ? a / b : std::fmod(a, b));
        return;
    }
}

// Null on either side gives null. Two texts may only be added, which concatenates them: 'a' + 'b'
// gives 'ab', and any other operation raises 8117. With one text, the text takes the type of the
// numeric side before the arithmetic.
void calculate(sqlite3_context* context, Operation operation, sqlite3_value* left, sqlite3_value* right)
{
    if (sqlite3_value_type(left) == SQLITE_NULL || sqlite3_value_type(right) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    if (isText(left) && isText(right)) {
        if (operation != Operation::Add)
            throw badOperand("varchar", nameOf(operation));
        resultText(context, textArg(left) + textArg(right));
        return;
    }
    // A text operand starts empty and is replaced below, converted against the other side, which
    // is then always a number.
    Operand a = isText(left) ? Operand{} : numberOf(left);
    Operand b = isText(right) ? Operand{} : numberOf(right);
    if (isText(left))
        a = textAs(left, b);
    if (isText(right))
        b = textAs(right, a);
    if (a.whole && b.whole)
        wholeResult(context, operation, a.integer, b.integer);
    else
        realResult(context, operation, a.value(), b.value());
}

// One instantiation per operation gives SQLite a separate plain callback for each.
template <Operation operation>
void arithmetic(sqlite3_context* context, int, sqlite3_value** argv)
{
    try {
        calculate(context, operation, argv[0], argv[1]);
    } catch (const SqlError& error) {
        owner(context).sql().raiseFromFunction(context, error);
    }
}

// --- values written into typed columns: converted as the server converts them -----------

constexpr qint64 IntMin = std::numeric_limits<qint32>::min();
constexpr qint64 IntMax = std::numeric_limits<qint32>::max();

// A whole number: a fraction is cut off, a text must be a whole number ('' is 0).
void storeWhole(sqlite3_context* context, sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        // A real is cut toward zero, so 3.9 becomes 3 and -3.9 becomes -3. Anything outside the
        // 32-bit range raises 8115.
        const double number = std::trunc(sqlite3_value_double(value));
        if (!(number >= double(IntMin) && number <= double(IntMax)))
            throw arithmeticOverflow("int");
        sqlite3_result_int64(context, sqlite3_value_type(value) == SQLITE_INTEGER ? sqlite3_value_int64(value)
                                                                                 : qint64(number));
        return;
    }
    case SQLITE_TEXT: {
        const QString text = textArg(value);
        if (text.trimmed().isEmpty()) {
            sqlite3_result_int64(context, 0);
            return;
        }
        // A text that is not whole raises 245, and a whole text outside the 32-bit range raises
        // 248. Nulls and blobs fall to the default and pass unchanged.
        if (!isWholeText(text))
            throw conversionFailed(text, "int");
        bool ok = false;
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (!ok || number < IntMin || number > IntMax)
            throw SqlError(248, QStringLiteral("The conversion of the varchar value '%1' overflowed an int column.")
                                    .arg(text));
        sqlite3_result_int64(context, number);
        return;
    }
    default:
        sqlite3_result_value(context, value);
    }
}

// A floating-point number: a text must be a number ('' is 0).
void storeReal(sqlite3_context* context, sqlite3_value* value, const char* type)
{
    // Numbers, nulls and blobs pass unchanged; only text is converted.
    if (sqlite3_value_type(value) != SQLITE_TEXT) {
        sqlite3_result_value(context, value);
        return;
    }
    const QString text = textArg(value);
    if (text.trimmed().isEmpty()) {
        sqlite3_result_double(context, 0);
        return;
    }
    if (!SqlFunctions::isNumericText(text))
        throw errorConverting(type);
    sqlite3_result_double(context, text.trimmed().toDouble());
}

// A date and time from one of the forms the server reads under us_english: yyyy-mm-dd or
// yyyymmdd or mm/dd/yyyy, with or without a time hh:mm[:ss[.fff]]; '' is 1900-01-01.
std::optional<QString> dateTimeText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"re(^\s*(?:(\d{4})-(\d{1,2})-(\d{1,2})|(\d{4})(\d{2})(\d{2})|(\d{1,2})/(\d{1,2})/(\d{4})))re"
        R"re((?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?\s*$)re"));
    // Blank text is handled before matching, since the pattern would refuse it.
    if (text.trimmed().isEmpty())
        return QStringLiteral("1900-01-01 00:00:00.000");
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Picks the capture group of whichever form matched: "03/04/2020" fills groups 7, 8 and 9,
    // giving month 3, day 4 and year 2020.
    const auto field = [&m](int ymd, int compact, int mdy) {
        const QString given = !m.captured(ymd).isEmpty() ? m.captured(ymd) : !m.captured(compact).isEmpty()
                ? m.captured(compact)
                : m.captured(mdy);
        return given.toInt();
    };
    const QDate date(field(1, 4, 9), field(2, 5, 7), field(3, 6, 8));
    // Absent time groups read as 0, and the fraction is padded on the right, so ".5" becomes 500
    // ms.
    const QTime time(m.captured(10).toInt(), m.captured(11).toInt(), m.captured(12).toInt(),
                     m.captured(13).leftJustified(3, u'0').toInt());
    // Dates that match the pattern but do not exist, such as 2021-02-30, are refused here and
    // raise 241 in storeDateTime.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return date.toString(Qt::ISODate) + u' ' + time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

void storeDateTime(sqlite3_context* context, sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // A number counts days from 1900-01-01.
        const QDateTime start(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
        // The number is rounded to milliseconds, so 1.5 gives 1900-01-02 12:00:00.000.
        resultText(context, start.addMSecs(qint64(std::llround(sqlite3_value_double(value) * 86400000.0)))
                                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        return;
    }
    if (type != SQLITE_TEXT) {
        sqlite3_result_value(context, value);
        return;
    }
    const std::optional<QString> stored = dateTimeText(textArg(value));
    if (!stored)
        throw SqlError(241,
                       QStringLiteral("Conversion failed when converting date and/or time from character string."));
    // Years before 1753 raise 242.
    if (stored->left(4).toInt() < 1753)
        throw SqlError(242, QStringLiteral("The conversion of a varchar data type to a datetime data type resulted in "
                                           "an out-of-range value."));
    resultText(context, *stored);
}

// The second and third arguments go to LabDatabase::columnType to choose the conversion. Column
// types without a case here store the value unchanged.
void store(sqlite3_context* context, int, sqlite3_value** argv)
{
    try {
        switch (owner(context).columnType(textArg(argv[1]), textArg(argv[2]))) {
        case ColumnType::Int:
            storeWhole(context, argv[0]);
            return;
        case ColumnType::Real:
            storeReal(context, argv[0], "real");
            return;
        case ColumnType::Float:
            storeReal(context, argv[0], "float");
            return;
        case ColumnType::DateTime:
            storeDateTime(context, argv[0]);
            return;
        default:
            sqlite3_result_value(context, argv[0]);
        }
    } catch (const SqlError& error) {
        owner(context).sql().raiseFromFunction(context, error);
    }
}

// The instrument id and the test group are trimmed in the SQL. The answer is the first LOCATION
// found, or null. Any std::exception, SqlError included, is reported by its text through
// sqlite3_result_error rather than raiseFromFunction.
void batchfileDirectory(sqlite3_context* context, int, sqlite3_value** argv)
{
    try {
        const ResultTable found = owner(context).sql().query(
            QStringLiteral("SELECT LOCATION FROM labrack_batchfile_directory WHERE INSTRUMENT_ID = trim(?) "
                           "AND TEST_GROUP = trim(?)"),
            {textArg(argv[0]), textArg(argv[1])});
        if (found.rows.isEmpty())
            sqlite3_result_null(context);
        else
            resultText(context, found.rows.first().value(0).toString());
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

} // namespace

void SqlFunctions::install(LabDatabase& db)
{
    // ws_charindex is registered twice, for 2 and for 3 arguments. The pure functions are marked
    // deterministic. getdate, store and get_batchfile_directory are not, since they read the clock
    // or the database.
    sqlite3* handle = db.sql().raw();
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "ws_charindex", 2, pure, nullptr, charindex, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "ws_charindex", 3, pure, nullptr, charindex, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "ws_isnumeric", 1, pure, nullptr, isnumeric, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "ws_len", 1, pure, nullptr, len, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "ws_add", 2, pure, &db, arithmetic<Operation::Add>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "ws_subtract", 2, pure, &db, arithmetic<Operation::Subtract>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(handle, "ws_multiply", 2, pure, &db, arithmetic<Operation::Multiply>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(handle, "ws_divide", 2, pure, &db, arithmetic<Operation::Divide>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(handle, "ws_modulo", 2, pure, &db, arithmetic<Operation::Modulo>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(handle, "ws_getdate", 0, SQLITE_UTF8, &db, getdate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "ws_store", 3, SQLITE_UTF8, &db, store, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "get_batchfile_directory", 2, SQLITE_UTF8, &db, batchfileDirectory, nullptr,
                               nullptr, nullptr);
}

bool SqlFunctions::isNumericText(const QString& text)
{
    // Takes an optional sign, then digits with an optional point, or a point followed by digits,
    // then an optional exponent, with blanks around. "1.", ".5" and "-2e3" pass; "", "." and "1e"
    // do not.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    return number.match(text).hasMatch();
}

} // namespace ws::labdb
