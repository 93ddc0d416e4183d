#pragma once

#include "balance/MemorySerialPort.h"
#include "balance/ScaleObj.h"
#include "batches/Batch.h"
#include "platform/BrowserLauncher.h"
#include "platform/ManualClock.h"
#include "platform/SiteConfig.h"
#include "journal/Journal.h"
#include "station/Services.h"
#include "support/ScriptedDb.h"
#include "ui/Palette.h"
#include "ui/ScreenMode.h"
#include "weighing/VerificationRecord.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace ws::station::testing {

// The balance forms' surroundings: the station's services with scripted dialogs and database
// connections, a test clock, and a connected balance driver on an in-memory port (port 3) whose
// lines the test feeds.
class BalanceFormsFixture : public ::testing::Test, public support::ScriptedDb {
protected:
    struct NoBrowser : platform::BrowserLauncher {
        bool start(const QString&, const QStringList&) override { return false; }
    };

    BalanceFormsFixture()
    {
        ui::Init_Colours(colours);
        session.InstrumentID = QStringLiteral("BAL01");
        writeSettings(QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.5"));
    }

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        scale.Start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !scale.initializing(); }, 10000));
        ASSERT_TRUE(scale.Initialized());
    }

    // "Software.ini" with the balance port and the tolerances; a missing value leaves its key out.
    void writeSettings(const std::optional<QString>& g2, const std::optional<QString>& g10,
                       const std::optional<QString>& g100)
    {
        QByteArray text = "[instrument]\r\nID=BAL01\r\n[communication]\r\nport=3\r\n[weight tolerance]\r\n";
        for (const auto& [key, value] : {std::pair{"2g", g2}, {"10g", g10}, {"100g", g100}})
            if (value)
                text += QByteArray(key) + '=' + value->toLatin1() + "\r\n";
        QFile file(home.filePath(QStringLiteral("Software.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // One line of the balance: "S S" (stable) or "S D", the value right-aligned, " g", CR LF.
    void send(bool stable, const char* value)
    {
        port->feed((stable ? QByteArray("S S") : QByteArray("S D"))
                   + QByteArray(value).rightJustified(12, ' ') + " g\r\n");
    }

    // A stable line that arrives once the event loop runs again: while a form waits for one.
    void sendWhileWaiting(const char* value)
    {
        QTimer::singleShot(0, [this, value] { send(true, value); });
    }

    QTemporaryDir home;
    ui::Palette colours;
    platform::ManualClock clock;
    ui::ScreenMode screenMode;
    platform::SiteConfig site;
    NoBrowser browser;
    journal::Journal journal{home.path(), clock, QStringLiteral("test-station"), dialogs};
    balance::MemorySerialPort* port = nullptr;
    Services services{session, dialogs, colours, clock, db, screenMode, site, browser, journal,
                      [this] {
                          auto made = std::make_unique<balance::MemorySerialPort>(QSet<int>{3});
                          port = made.get();
                          return std::unique_ptr<balance::SerialPort>(std::move(made));
                      },
                      home.path()};
    balance::ScaleObj scale{
        balance::ScaleObj::Environment{session, clock, services.ports, services.programFolder}};
    qint16 operatorNumber = 1234;
    weighing::VerificationRecord checks{db, session, clock, [this] { return operatorNumber; }};
};

} // namespace ws::station::testing
