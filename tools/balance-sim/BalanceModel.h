#pragma once

#include "ReplyFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <random>

namespace ws::balancesim {

// The simulated balance: what lies on the pan, how the reading settles, the tare, the display
// settings and the continuous output. Time is given by the caller in seconds on a monotonic clock,
// so the behaviour is the same in tests and in the running simulator; the noise comes from a seeded
// generator.
class BalanceModel {
public:
    explicit BalanceModel(quint64 seed);

    // A new load on the pan (grams, gross); the reading is dynamic for the settle time.
    void placeLoad(double grams, double now);
    void removeLoad(double now);
    // Zeroes the display at the load on the pan and answers with the tare line.
    QByteArray tare();
    // The answer to a command line received from the station (terminator already cut off).
    QByteArray answer(QByteArrayView command);
    // The next line of the continuous output.
    QByteArray nextLine(double now);
    // Random bytes, to disturb the receiver once.
    QByteArray garbage(int count);
    // A line of printable characters without terminator.
    static QByteArray longLine(int count);

    bool isStable(double now) const;
    QString status(double now) const;

    double load() const { return target; }
    double tareValue() const { return tareOffset; }
    double settleSeconds() const { return settle; }
    void setSettleSeconds(double seconds) { settle = seconds; }
    double noise() const { return noiseGrams; }
    void setNoise(double grams) { noiseGrams = grams; }
    int decimals() const { return digits; }
    void setDecimals(int count) { digits = count; }
    QByteArray unit() const { return unitText; }
    void setUnit(const QByteArray& text) { unitText = text; }
    double rate() const { return linesPerSecond; }
    void setRate(double perSecond) { linesPerSecond = perSecond; }
    // Serial line speed the output is paced at; 0 for as fast as the device takes it.
    int baud() const { return baudRate; }
    void setBaud(int rate) { baudRate = rate; }
    bool isSilent() const { return silent; }
    void setSilent(bool on) { silent = on; }
    ErrorReply errorReply() const { return error; }
    void setErrorReply(ErrorReply reply) { error = reply; }
    // Each weight line shows its own line number instead of the load, so a receiver can match
    // what it got with what was sent.
    void setSequence(bool on) { sequence = on; }
    quint64 linesSent() const { return lines; }
    // The last line of the continuous output, as sent (empty before the first).
    QByteArray lastLine() const { return lastSent; }

private:
    double settledFraction(double now) const;
    double grossWithoutNoise(double now) const;
    QByteArray composeLine(double now);
    double stableJitter();

    std::mt19937_64 random;
    double from = 0.0;
    double target = 0.0;
    double changedAt = -1.0e9;
    double tareOffset = 0.0;
    double settle = 2.0;
    double noiseGrams = 0.0;
    int digits = 2;
    QByteArray unitText = QByteArrayLiteral("g");
    double linesPerSecond = 10.0;
    int baudRate = 0;
    bool silent = false;
    ErrorReply error = ErrorReply::Off;
    bool sequence = false;
    QByteArray lastSent;
    quint64 lines = 0;
};

} // namespace ws::balancesim
