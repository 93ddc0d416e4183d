#pragma once

#include "balance/SerialPort.h"

#include <QSet>

namespace ws::balance {

// A serial port in memory: the ports that "exist" are given, input is fed by the test, and
// everything written is kept.
class MemorySerialPort : public SerialPort {
    Q_OBJECT
public:
    explicit MemorySerialPort(QSet<int> existingPorts = {1, 2, 3, 4}, QObject* parent = nullptr);

    bool open(int portNumber, const SerialSettings& settings) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray& data) override;
    QByteArray readAvailable() override;

    void setExistingPorts(QSet<int> ports) { existingPorts = std::move(ports); }
    // Input arriving from the balance: one notification for the whole chunk.
    void feed(const QByteArray& chunk);
    QByteArray written() const { return output; }
    int openedPort() const { return portNumber; }
    SerialSettings settings() const { return lineSettings; }

private:
    QSet<int> existingPorts;
    bool opened = false;
    int portNumber = 0;
    SerialSettings lineSettings;
    QByteArray input;
    QByteArray output;
};

} // namespace ws::balance
