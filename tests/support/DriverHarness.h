#pragma once

#include "balance/MemorySerialPort.h"
#include "balance/ScaleObj.h"
#include "platform/ManualClock.h"
#include "core/Session.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace ws::balance::testing {

// A balance driver on an in-memory port, with a test clock and a program folder whose
// "Software.ini" names the given port entry. Every EventLog is kept as "number|success|message".
class DriverHarness {
public:
    explicit DriverHarness(const QByteArray& portEntry, QSet<int> existingPorts = {3})
    {
        QFile ini(home.filePath(QStringLiteral("Software.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[instrument]\r\nID=BAL01\r\n[communication]\r\nport=" + portEntry + "\r\n");
        ini.close();
        scale = std::make_unique<ScaleObj>(ScaleObj::Environment{
            session, clock,
            [this, existingPorts] {
                auto made = std::make_unique<MemorySerialPort>(existingPorts);
                port = made.get();
                return made;
            },
            home.path()});
        QObject::connect(scale.get(), &ScaleObj::EventLog,
                         [this](qint16 number, bool success, const QString& message) {
                             events << QStringLiteral("%1|%2|%3").arg(number).arg(success).arg(message);
                         });
    }

    // Waits (without a time assertion) until the running sequence has ended.
    bool finishInitialisation()
    {
        return QTest::qWaitFor([this] { return !scale->initializing(); }, 10000);
    }

    // A driver that has been through a successful sequence.
    void startConnected()
    {
        scale->Start();
        finishInitialisation();
    }

    QTemporaryDir home;
    core::Session session;
    platform::ManualClock clock;
    MemorySerialPort* port = nullptr;
    std::unique_ptr<ScaleObj> scale;
    QStringList events;
};

} // namespace ws::balance::testing
