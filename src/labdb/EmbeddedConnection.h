#pragma once

#include "db/Connection.h"

#include <memory>
#include <optional>

namespace ws::labdb {

class LabDatabase;
class LabDatabasePool;

// A connection to the embedded laboratory database, named by "Embedded=<path>" in the connect
// string. It never creates a database: a missing file is a failed open.
class EmbeddedConnection : public db::Connection {
public:
    explicit EmbeddedConnection(std::shared_ptr<LabDatabasePool> pool);

    bool open(const QString& connectString, int commandTimeoutSeconds, int connectionTimeoutSeconds) override;
    std::unique_ptr<db::Cursor> execute(const QString& sql) override;
    db::DbErrorList errors() const override;
    qint64 rowsChanged() const override { return changed; }

    // The file a connect string names ("Embedded=<path>", other "key=value;" items allowed);
    // nothing when the string does not name the embedded database.
    static std::optional<QString> embeddedPath(const QString& connectString);

private:
    std::shared_ptr<LabDatabasePool> pool;
    std::shared_ptr<LabDatabase> database;
    db::DbErrorList lastErrors;
    qint64 changed = -1;
};

} // namespace ws::labdb
