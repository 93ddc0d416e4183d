#pragma once

#include "core/Session.h"
#include "db/OdbcConnectionFactory.h"
#include "db/dbModule.h"
#include "labdb/DemoLaboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/StationConnectionFactory.h"
#include "support/ScriptedDialogs.h"
#include "support/ServedLab.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// How the records reach the demo laboratory: the embedded database in the station's process,
// or `labdb serve` through unixODBC and FreeTDS as at a site.
enum class Backend { Embedded, FreeTds };

inline void PrintTo(Backend backend, std::ostream* out)
{
    *out << (backend == Backend::Embedded ? "Embedded" : "FreeTds");
}

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Embedded ? "Embedded" : "FreeTds";
}

// A fresh demo laboratory in a temporary folder, reached as a station reaches it (embedded
// unless backend() says otherwise); lab gives direct access to the file for checking what the
// statements did.
struct EmbeddedDemoLab : ::testing::Test {
    QTemporaryDir home;
    std::unique_ptr<ws::support::ServedLab> served;
    std::unique_ptr<ws::labdb::LabDatabase> lab;
    ws::core::Session session;
    ws::support::ScriptedDialogs dialogs;
    ws::db::OdbcConnectionFactory odbc;
    ws::labdb::StationConnectionFactory factory{&odbc};
    ws::db::dbModule db{session, dialogs, factory};

    virtual Backend backend() const { return Backend::Embedded; }

    void SetUp() override
    {
        if (backend() == Backend::FreeTds) {
            served = std::make_unique<ws::support::ServedLab>();
            ASSERT_TRUE(served->isRunning()) << served->failure().toStdString();
            lab = std::move(served->lab);
            session.ConnectString = served->connectString();
            return;
        }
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

// The same over the backend of the test's parameter. Instantiate a suite with
// ::testing::Values(Backend::Embedded, Backend::FreeTds).
struct DemoLab : EmbeddedDemoLab, ::testing::WithParamInterface<Backend> {
    Backend backend() const override { return GetParam(); }
};
