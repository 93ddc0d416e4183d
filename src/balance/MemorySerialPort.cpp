/*
 * An in-memory serial port: open succeeds only for numbers in existingPorts, writes collect in
 * output while open, feed appends to input and signals dataArrived, and readAvailable returns the
 * pending bytes.
 */
#include "balance/MemorySerialPort.h"

namespace ws::balance {

MemorySerialPort::MemorySerialPort(QSet<int> existingPorts, QObject* parent)
    : SerialPort(parent)
    , existingPorts(std::move(existingPorts))
{
}

bool MemorySerialPort::open(int number, const SerialSettings& settings)
{
    // The number and settings are recorded even when the open then fails.
    opened = false;
    portNumber = number;
    lineSettings = settings;
    if (!existingPorts.contains(number))
        return false;
    opened = true;
    input.clear();
    return true;
}

void MemorySerialPort::close()
{
    opened = false;
}

bool MemorySerialPort::isOpen() const
{
    return opened;
}

void MemorySerialPort::write(const QByteArray& data)
{
    if (opened)
        output += data;
}

QByteArray MemorySerialPort::readAvailable()
{
    // Leaves input empty, so each byte is handed out once.
    return std::exchange(input, QByteArray());
}

void MemorySerialPort::feed(const QByteArray& chunk)
{
    input += chunk;
    emit dataArrived();
}

} // namespace ws::balance
