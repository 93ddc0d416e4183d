#pragma once

#include "db/dbModule.h"
#include "labdb/DemoLaboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/StationConnectionFactory.h"
#include "support/ScriptedDialogs.h"
#include "core/Session.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh demo laboratory in a temporary folder, reached as a station reaches it; lab gives
// direct access to the file for checking what the statements did.
struct DemoLab : ::testing::Test {
    QTemporaryDir home;
    std::unique_ptr<ws::labdb::LabDatabase> lab;
    ws::core::Session session;
    ws::support::ScriptedDialogs dialogs;
    ws::labdb::StationConnectionFactory factory;
    ws::db::dbModule db{session, dialogs, factory};

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        const QString path = home.filePath(QStringLiteral("lab.db"));
        QString reason;
        lab = ws::labdb::DemoLaboratory::create(path, home.path(), &reason);
        ASSERT_NE(lab, nullptr) << reason.toStdString();
        session.ConnectString = QStringLiteral("Embedded=") + path;
    }

    // The first value of a query run directly on the laboratory file.
    QVariant stored(const QString& sql, const QVariantList& params)
    {
        const ws::labdb::ResultTable table = lab->sql().query(sql, params);
        return table.rows.isEmpty() ? QVariant() : table.rows.first().value(0);
    }
};
