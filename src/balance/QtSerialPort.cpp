#include "balance/QtSerialPort.h"

namespace ws::balance {

QtSerialPort::QtSerialPort(DeviceResolver resolver, QObject* parent)
    : SerialPort(parent)
    , resolver(std::move(resolver))
{
    connect(&port, &QSerialPort::readyRead, this, &SerialPort::dataArrived);
    connect(&port, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

SerialPortFactory QtSerialPort::factory(DeviceResolver resolver)
{
    return [resolver] { return std::make_unique<QtSerialPort>(resolver); };
}

bool QtSerialPort::open(int portNumber, const SerialSettings& settings)
{
    port.close();
    const QString device = resolver ? resolver(portNumber) : QString();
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
