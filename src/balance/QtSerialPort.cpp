#include "balance/QtSerialPort.h"

namespace ws::balance {

QtSerialPort::QtSerialPort(QString deviceTemplate, QObject* parent)
    : SerialPort(parent)
    , deviceTemplate(std::move(deviceTemplate))
{
    connect(&port, &QSerialPort::readyRead, this, &SerialPort::dataArrived);
    connect(&port, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

QString QtSerialPort::defaultTemplate()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%2");
#else
    return QStringLiteral("/dev/ttyS%1");
#endif
}

QString QtSerialPort::deviceFor(const QString& deviceTemplate, int portNumber)
{
    const bool numbered = deviceTemplate.contains(QLatin1String("%1"))
        || deviceTemplate.contains(QLatin1String("%2"));
    if (!numbered)
        return deviceTemplate;
    if (portNumber < 1)
        return QString();
    QString device = deviceTemplate;
    device.replace(QLatin1String("%1"), QString::number(portNumber - 1));
    device.replace(QLatin1String("%2"), QString::number(portNumber));
    return device;
}

SerialPortFactory QtSerialPort::factory(const QString& deviceTemplate)
{
    return [deviceTemplate] { return std::make_unique<QtSerialPort>(deviceTemplate); };
}

bool QtSerialPort::open(int portNumber, const SerialSettings& settings)
{
    port.close();
    const QString device = deviceFor(deviceTemplate, portNumber);
    if (device.isEmpty())
        return false;
    // Settings go in before opening: a pseudo-terminal takes 7E1 only at open time.
    port.setPortName(device);
    port.setBaudRate(settings.baudRate);
    port.setParity(settings.parity);
    port.setDataBits(settings.dataBits);
    port.setStopBits(settings.stopBits);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite))
        return false;
    // Whatever the balance sent before we listened is stale.
    port.clear(QSerialPort::Input);
    port.readAll();
    return true;
}

void QtSerialPort::close()
{
    port.close();
}

bool QtSerialPort::isOpen() const
{
    return port.isOpen();
}

void QtSerialPort::write(const QByteArray& data)
{
    port.write(data);
}

QByteArray QtSerialPort::readAvailable()
{
    return port.readAll();
}

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    // A vanished device (adapter unplugged) keeps signalling until it is closed; the driver then
    // sees a closed port and the weighing form reports the balance inactive.
    if (error == QSerialPort::ResourceError)
        port.close();
}

} // namespace ws::balance
