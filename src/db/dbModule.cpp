#include "db/dbModule.h"

#include "core/commonModule.h"

#include <QRegularExpression>

namespace ws::db {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The password of a connect string (PWD= or Password=, plain or in braces), so it can be kept
// out of messages.
QString passwordOf(const QString& connectString)
{
    static const QRegularExpression pattern(
        QStringLiteral("(?:^|;)\\s*(?:PWD|Password)\\s*=\\s*(?:\\{([^}]*)\\}|([^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(connectString);
    return match.hasCaptured(1) ? match.captured(1) : match.captured(2).trimmed();
}

QString openFailureText(const DbErrorList& errors, const QString& password)
{
    QString text = QStringLiteral(
        "The laboratory database could not be opened, so this action was not carried out. "
        "Check the network connection and try again; if it keeps failing, call IT support.");
    for (const DbError& error : errors) {
        QString description = error.description;
        if (!password.isEmpty())
            description.replace(password, QStringLiteral("****"));
        text += CRLF + CRLF + description;
    }
    return text;
}

} // namespace

dbModule::dbModule(core::Session& session, core::Dialogs& dialogs, ConnectionFactory& factory)
    : session(session)
    , dialogs(dialogs)
    , factory(factory)
{
}

void dbModule::setFallbackFolder(const QString& folder)
{
    fallbackFolder = folder;
}

Recordset dbModule::Get_Recordset(const QString& SQL, bool bShowError)
{
    if (recordsetCounter == 0)
        recordsetCounter = 1;
    Recordset result;
    if (std::unique_ptr<Connection> connection = openConnection()) {
        if (std::unique_ptr<Cursor> cursor = connection->execute(SQL)) {
            DB_Errors(*connection, bShowError);
            result = Recordset(std::move(connection), std::move(cursor));
        } else if (countTimeouts(connection->errors(), recordsetCounter)
                   && recordsetCounter <= MAX_DB_TRIES) {
            connection.reset();
            result = Get_Recordset(SQL, bShowError);
        }
    }
    recordsetCounter = 0;
    return result;
}

bool dbModule::Exec_SQL(const QString& SQL, bool bShowError)
{
    if (execCounter == 0)
        execCounter = 1;
    bool result = false;
    if (std::unique_ptr<Connection> connection = openConnection()) {
        // The rows of a statement are not wanted: the cursor goes at once.
        if (connection->execute(SQL))
            result = DB_Errors(*connection, bShowError) == 0;
        if (!result && countTimeouts(connection->errors(), execCounter)
            && execCounter <= MAX_DB_TRIES) {
            connection.reset();
            result = Exec_SQL(SQL, bShowError);
        }
    }
    execCounter = 0;
    return result;
}

qint16 dbModule::DB_Errors(const Connection& connection, bool bShowError)
{
    qint16 count = 0;
    QString text;
    for (const DbError& error : connection.errors()) {
        if (error.number == 0)
            continue;
        ++count;
        text += QStringLiteral("Error[") + QString::number(error.number) + QStringLiteral("]") + CRLF
            + CRLF + error.description + CRLF + CRLF + CRLF;
    }
    if (!text.isEmpty() && bShowError)
        core::Show_Alert(dialogs, text);
    return count;
}

const QString& dbModule::connectString()
{
    if (session.ConnectString.isEmpty()) {
        session.ConnectString = QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)}; ")
            + QStringLiteral("DBQ=dilG215.mdb; ") + QStringLiteral("DefaultDIR=") + fallbackFolder
            + QStringLiteral("; ");
    }
    return session.ConnectString;
}

std::unique_ptr<Connection> dbModule::openConnection()
{
    const QString& text = connectString();
    std::unique_ptr<Connection> connection = factory.create(text);
    if (connection && connection->open(text, COMMAND_TIMEOUT, CONNECTION_TIMEOUT))
        return connection;
    // The connect string itself is never shown: it holds the password.
    const DbErrorList errors = connection ? connection->errors() : DbErrorList();
    core::Show_Alert(dialogs, openFailureText(errors, passwordOf(text)));
    return nullptr;
}

bool dbModule::countTimeouts(const DbErrorList& errors, qint16& counter)
{
    bool timedOut = false;
    for (const DbError& error : errors) {
        if (error.number != DB_TIMEOUT_ERROR)
            continue;
        timedOut = true;
        // Past the limit the count no longer matters; stopping there keeps it from wrapping.
        if (counter <= MAX_DB_TRIES)
            ++counter;
    }
    return timedOut;
}

} // namespace ws::db
