#include "db/dbModule.h"

#include "core/commonModule.h"

#include <QRegularExpression>

#include <utility>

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

const QString BusyText = QStringLiteral(
    "The laboratory database is still answering an earlier request, so this action was not carried "
    "out. Try again once the waiting panel has closed.");

const QString CancelledText = QStringLiteral(
    "The wait for the laboratory database was cancelled before it answered: what was sent may or may not "
    "have been done.");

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
    if (recordsetCounter == 0) {
        recordsetCounter = 1;
        unanswered = false;
    }
    Recordset result;
    Attempt tried = attempt(SQL, recordsetCounter);
    if (tried.cancelled) {
        // A read is abandoned; only a caller that says its own failure hears of it.
        unanswered = true;
        if (held)
            tellError(CancelledText);
    } else if (tried.cursor) {
        DB_Errors(*tried.connection, bShowError);
        result = Recordset(std::move(tried.connection), std::move(tried.cursor));
    } else if (tried.opened) {
        const bool timedOut = countTimeouts(tried.connection->errors(), recordsetCounter);
        if (timedOut && recordsetCounter <= MAX_DB_TRIES) {
            tried.connection.reset();
            result = Get_Recordset(SQL, bShowError);
        } else {
            unanswered = timedOut;
            DB_Errors(*tried.connection, bShowError);
        }
    }
    recordsetCounter = 0;
    return result;
}

bool dbModule::Exec_SQL(const QString& SQL, bool bShowError, qint64* rowsChanged)
{
    if (execCounter == 0) {
        execCounter = 1;
        unanswered = false;
    }
    if (rowsChanged)
        *rowsChanged = -1;
    bool result = false;
    Attempt tried = attempt(SQL, execCounter);
    if (tried.cancelled) {
        unanswered = true;
        if (bShowError)
            tellError(CancelledText);
    } else if (tried.opened) {
        // A time-out entry fails the statement even when the driver did not raise it.
        const bool timedOut = countTimeouts(tried.connection->errors(), execCounter);
        if (tried.cursor && !timedOut) {
            // The rows of a statement are not wanted; a warning is shown, the write is done.
            tried.cursor.reset();
            DB_Errors(*tried.connection, bShowError);
            if (rowsChanged)
                *rowsChanged = tried.connection->rowsChanged();
            result = true;
        } else if (timedOut && execCounter <= MAX_DB_TRIES) {
            tried.connection.reset();
            result = Exec_SQL(SQL, bShowError, rowsChanged);
        } else {
            // Every attempt timed out: the statement may have run all the same.
            unanswered = timedOut;
            DB_Errors(*tried.connection, bShowError);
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
        tellError(text);
    return count;
}

void dbModule::tellError(const QString& text)
{
    if (held)
        held->append(text);
    else
        core::Show_Alert(dialogs, text);
}

dbModule::HeldErrors::HeldErrors(dbModule& db)
    : db(db)
    , before(std::exchange(db.held, &texts))
{
}

dbModule::HeldErrors::~HeldErrors()
{
    db.held = before;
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

dbModule::Attempt dbModule::attempt(const QString& SQL, qint16 number)
{
    Attempt tried;
    if (attemptRunning) {
        // Only a timer or a balance event can get here, from the wait of another call.
        tellError(BusyText);
        return tried;
    }
    const QString text = connectString();
    // Made here, so that the operator's cancel can reach it while the work runs elsewhere.
    tried.connection = factory.create(text);
    Connection* connection = tried.connection.get();
    const auto work = [&] {
        tried.opened = connection && connection->open(text, COMMAND_TIMEOUT, CONNECTION_TIMEOUT);
        if (tried.opened)
            tried.cursor = connection->execute(SQL);
    };
    const auto cancel = [connection] {
        if (connection)
            connection->cancel();
    };
    attemptRunning = true;
    if (runner)
        tried.cancelled = !runner->run(work, number, MAX_DB_TRIES, cancel);
    else
        work();
    attemptRunning = false;
    if (tried.cancelled)
        tried.cursor.reset();
    else if (!tried.opened)
        tellOpenFailure(tried.connection.get(), text);
    return tried;
}

void dbModule::tellOpenFailure(const Connection* connection, const QString& connectText)
{
    // The connect string itself is never shown: it holds the password.
    const DbErrorList errors = connection ? connection->errors() : DbErrorList();
    tellError(openFailureText(errors, passwordOf(connectText)));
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
