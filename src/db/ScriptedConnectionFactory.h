#pragma once

#include "db/Connection.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace ws::db {

// What a scripted connection does with one command.
struct ScriptedReply {
    bool openFails = false;  // the open itself fails (errors are the open's)
    bool raises = false;     // the command raises instead of answering rows
    DbErrorList errors;      // left in the connection's error list
    QStringList columns;
    QList<QVariantList> rows;
    qint64 rowsChanged = -1; // what the connection reports as changed; -1 = not said
};

// Connections for tests and training: records every open and every command text in order and
// answers from a script, so a test can compare the exact statements sent and inject faults.
class ScriptedConnectionFactory : public ConnectionFactory {
public:
    using Responder = std::function<ScriptedReply(const QString& sql)>;

    std::unique_ptr<Connection> create(const QString& connectString) override;

    // Replies taken in order, one per command; when empty, the responder answers (by default
    // an empty result without error).
    QList<ScriptedReply> replies;
    Responder responder;

    // Convenience: answer every command that starts with the prefix with these rows.
    void answerPrefix(const QString& prefix, const QStringList& columns,
                      const QList<QVariantList>& rows);

    QStringList connectStrings; // one per open
    QStringList statements;     // one per command, as sent

private:
    friend class ScriptedConnection;
    ScriptedReply nextReply(const QString& sql);

    struct PrefixAnswer {
        QString prefix;
        QStringList columns;
        QList<QVariantList> rows;
    };
    QList<PrefixAnswer> prefixAnswers;
};

} // namespace ws::db
