#pragma once

#include "platform/Clock.h"

#include <QHash>
#include <QString>

#include <memory>

namespace ws::labdb {

class LabDatabase;

// The open laboratory files of one process, shared by its connections: a station opens a
// connection for every statement, and reopening the file each time would cost more than the
// statement. A file that was replaced or removed is opened afresh (or refused).
class LabDatabasePool {
public:
    std::shared_ptr<LabDatabase> acquire(const QString& path, QString* reason);
    void setClock(std::shared_ptr<const platform::Clock> clock);

private:
    struct Entry {
        std::shared_ptr<LabDatabase> database;
        QString identity;
    };
    static QString fileIdentity(const QString& path);

    QHash<QString, Entry> open;
    std::shared_ptr<const platform::Clock> clock;
};

} // namespace ws::labdb
