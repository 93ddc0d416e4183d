#pragma once

// What an end-to-end benchmark needs to talk to a fresh embedded demo laboratory as the station
// does: the file in a temporary folder, the session pointing at it, and the database module.
#include "db/dbModule.h"
#include "labdb/DemoLaboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/StationConnectionFactory.h"
#include "platform/SystemClock.h"
#include "support/ScriptedDialogs.h"
#include "core/Session.h"

#include <QTemporaryDir>

struct DemoStation {
    DemoStation()
    {
        const QString path = home.filePath(QStringLiteral("lab.db"));
        ready = ws::labdb::DemoLaboratory::create(path, home.path(), &reason) != nullptr;
        session.ConnectString = QStringLiteral("Embedded=") + path;
    }

    QTemporaryDir home;
    QString reason;
    bool ready = false;
    ws::core::Session session;
    ws::support::ScriptedDialogs dialogs;
    ws::labdb::StationConnectionFactory factory;
    ws::db::dbModule db{session, dialogs, factory};
    ws::platform::SystemClock clock;
};
