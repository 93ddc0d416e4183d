#pragma once

#include "balance/SerialPort.h"

#include <QSerialPort>

#include <functional>

namespace ws::balance {

// A serial port over QSerialPort. The device of port n comes from the resolver (the site's
// serial device template, or one fixed device such as the balance simulator's pseudo-terminal).
class QtSerialPort : public SerialPort {
    Q_OBJECT
public:
    // The device of a numbered port, or "" when there is none.
    using DeviceResolver = std::function<QString(int portNumber)>;

    explicit QtSerialPort(DeviceResolver resolver, QObject* parent = nullptr);

    static SerialPortFactory factory(DeviceResolver resolver);

    bool open(int portNumber, const SerialSettings& settings) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray& data) override;
    QByteArray readAvailable() override;

private:
    void onError(QSerialPort::SerialPortError error);

    DeviceResolver resolver;
    QSerialPort port;
};

} // namespace ws::balance
