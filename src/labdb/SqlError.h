#pragma once

#include <QString>

#include <stdexcept>

namespace ws::labdb {

// An error as the laboratory's server reports it: its message number and text. Raised inside
// the embedded database only; the connection turns it into an entry of its error list.
class SqlError : public std::runtime_error {
public:
    SqlError(int number, const QString& message)
        : std::runtime_error(message.toStdString())
        , number(number)
        , message(message)
    {
    }

    int number;
    QString message;
};

// The server's number for an error a procedure raises with its own text.
constexpr int USER_ERROR = 50000;
// The server's numbers for a lock waited for too long and for memory it does not have.
constexpr int LOCK_TIMEOUT = 1222;
constexpr int INSUFFICIENT_MEMORY = 701;

// A procedure's own refusal (RAISERROR): the call answers no rows and leaves the error in the
// connection's list for the station to show; the statement itself does not fail.
class ProcedureRefusal : public SqlError {
public:
    explicit ProcedureRefusal(const QString& message)
        : SqlError(USER_ERROR, message)
    {
    }
};

// The server's usual complaints, with their numbers and texts.
SqlError syntaxErrorNear(const QString& token);                 // 102
SqlError unknownProcedure(const QString& nameAsWritten);        // 2812
SqlError invalidObject(const QString& nameAsWritten);           // 208
SqlError invalidColumn(const QString& name);                    // 207
SqlError unknownFunction(const QString& name);                  // 195
SqlError nestedTooDeeply();                                     // 191
SqlError viewNotWritable(const QString& nameAsWritten);         // 4406
SqlError divideByZero();                                        // 8134
SqlError conversionFailed(const QString& value, const char* type); // 245
SqlError errorConverting(const char* type);                     // 8114
SqlError badOperand(const char* type, const char* operation);    // 8117
SqlError arithmeticOverflow(const char* type);                  // 8115
SqlError lockTimeout();                                         // 1222
SqlError insufficientMemory();                                  // 701

} // namespace ws::labdb
