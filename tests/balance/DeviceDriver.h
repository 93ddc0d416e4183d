#pragma once

#include "balance/QtSerialPort.h"
#include "balance/ScaleObj.h"
#include "platform/ManualClock.h"
#include "core/Session.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace ws::balance::testing {

// A driver on a real device (every port number leads to it, as with a fixed site device), with a
// test clock for liveness. It is started and waited for until the sequence has ended.
class DeviceDriver {
public:
    explicit DeviceDriver(const QString& device)
    {
        QFile ini(home.filePath(QStringLiteral("Software.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[communication]\nport=1\n");
        ini.close();
        scale = std::make_unique<ScaleObj>(ScaleObj::Environment{
            session, clock, QtSerialPort::factory([device](int) { return device; }), home.path()});
        QObject::connect(scale.get(), &ScaleObj::WeightOnChange, [this](const QString& text) {
            weights << text;
            stability << scale->is_Stable_Weight();
        });
        scale->Start();
        ready = QTest::qWaitFor([this] { return !scale->initializing(); }, 10000);
    }

    QTemporaryDir home;
    core::Session session;
    platform::ManualClock clock;
    std::unique_ptr<ScaleObj> scale;
    QStringList weights;
    QList<bool> stability;
    bool ready = false;
};

} // namespace ws::balance::testing
