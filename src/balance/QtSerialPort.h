#pragma once

#include "balance/SerialPort.h"

#include <QSerialPort>

namespace ws::balance {

// A serial port over QSerialPort. Port n is found through the device template: "%1" stands for
// n - 1 and "%2" for n (Linux "/dev/ttyS%1", Windows "COM%2"); a template without a placeholder
// names one device outright (a pseudo-terminal of the balance simulator, say).
class QtSerialPort : public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(QString deviceTemplate = defaultTemplate(), QObject* parent = nullptr);

    static QString defaultTemplate();
    // The device of port n, or "" when the template has no device for it.
    static QString deviceFor(const QString& deviceTemplate, int portNumber);
    static SerialPortFactory factory(const QString& deviceTemplate = defaultTemplate());

    bool open(int portNumber, const SerialSettings& settings) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray& data) override;
    QByteArray readAvailable() override;

private:
    void onError(QSerialPort::SerialPortError error);

    QString deviceTemplate;
    QSerialPort port;
};

} // namespace ws::balance
