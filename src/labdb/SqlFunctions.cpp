#include "labdb/SqlFunctions.h"

#include "labdb/LabDatabase.h"
#include "labdb/SqliteDb.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace ws::labdb {

namespace {

QString textArg(sqlite3_value* value)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

void resultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

LabDatabase& owner(sqlite3_context* context)
{
    return *static_cast<LabDatabase*>(sqlite3_user_data(context));
}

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
    sqlite3* handle = db.sql().raw();
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "ws_charindex", 2, pure, nullptr, charindex, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "ws_charindex", 3, pure, nullptr, charindex, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "ws_isnumeric", 1, pure, nullptr, isnumeric, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "ws_len", 1, pure, nullptr, len, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "ws_getdate", 0, SQLITE_UTF8, &db, getdate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "get_batchfile_directory", 2, SQLITE_UTF8, &db, batchfileDirectory, nullptr,
                               nullptr, nullptr);
}

bool SqlFunctions::isNumericText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    return number.match(text).hasMatch();
}

} // namespace ws::labdb
