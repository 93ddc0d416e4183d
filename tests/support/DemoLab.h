#pragma once

#include "core/Session.h"
#include "db/OdbcConnectionFactory.h"
#include "db/dbModule.h"
#include "labdb/LabDatabase.h"
#include "labdb/StationConnectionFactory.h"
#include "platform/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "support/ServedLab.h"

#include <QTemporaryDir>

#include <memory>

namespace ws::support {

// How the records reach the demo laboratory: the embedded database in the station's process,
// or `labdb serve` through unixODBC and FreeTDS as at a site.
enum class Backend { Embedded, FreeTds };

// A fresh demo laboratory and a session that reaches it as a station does: through the station's
// connection factory, with an "Embedded=" connect string or a site's one. lab is the file itself,
// for looking into tables and setting faults. The embedded database's "now" is the test clock; a
// served laboratory keeps the system's, and the test clock starts there.
class DemoLab {
public:
    DemoLab() = default;
    DemoLab(const DemoLab&) = delete;
    DemoLab& operator=(const DemoLab&) = delete;

    // Makes the laboratory and points the session at it; false, with the reason, when it cannot.
    bool open(Backend backend = Backend::Embedded);
    QString dbPath() const;
    QString connectString() const;

    // Runs one statement on a fresh connection, with that connection's errors.
    labdb::ExecutionResult run(const QString& sql);
    // The first value of a query run directly on the laboratory file (SQLite, ? parameters).
    QVariant stored(const QString& sql, const QVariantList& params = {});

    QTemporaryDir home;
    std::shared_ptr<platform::ManualClock> clock =
        std::make_shared<platform::ManualClock>(QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
    QString reason;
    std::unique_ptr<ServedLab> served;
    std::unique_ptr<labdb::LabDatabase> lab;
    core::Session session;
    ScriptedDialogs dialogs;
    db::OdbcConnectionFactory odbc;
    labdb::StationConnectionFactory factory{&odbc};
    db::dbModule db{session, dialogs, factory};
};

} // namespace ws::support
