#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>

#include <functional>
#include <memory>

namespace ws::balance {

// Line settings handed to a port before it opens.
struct SerialSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::EvenParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data7;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// The numbered serial port the balance hangs on. One real implementation over QSerialPort and
// one in memory for tests.
class SerialPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Applies the settings, then opens port number `portNumber`; answers whether it is open.
    virtual bool open(int portNumber, const SerialSettings& settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void write(const QByteArray& data) = 0;
    // Everything received and not yet read; may be empty.
    virtual QByteArray readAvailable() = 0;

signals:
    // Raised whenever new input is waiting (possibly several characters at once).
    void dataArrived();
};

// Makes the port object of one balance driver.
using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

} // namespace ws::balance
