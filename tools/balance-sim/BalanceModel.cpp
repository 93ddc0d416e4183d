/*
 * Models the balance reading as an exponential approach from the reading at the last load change
 * to the new target over the settle time. composeLine chooses, in order, an error line, a line
 * numbered by sequence, a stable line at the net target with an occasional last-digit flicker, or
 * a dynamic line at the settling value plus Gaussian noise. All randomness comes from one seeded
 * generator, so equal seeds and equal times give equal lines.
 */
#include "BalanceModel.h"

#include <cmath>

namespace ws::balancesim {

namespace {

// How far a new load has come after the settle time: exp(-5) leaves under 1 % of the step.
constexpr double settleSteepness = 5.0;

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString errorName(ErrorReply reply)
{
    switch (reply) {
    case ErrorReply::Off:
        return QStringLiteral("off");
    case ErrorReply::Syntax:
        return QStringLiteral("ES");
    case ErrorReply::Internal:
        return QStringLiteral("I");
    case ErrorReply::Overload:
        return QStringLiteral("+");
    case ErrorReply::Underload:
        return QStringLiteral("-");
    }
    return {};
}

} // namespace

BalanceModel::BalanceModel(quint64 seed)
    : random(seed)
{
}

void BalanceModel::placeLoad(double grams, double now)
{
    // Starts from the reading at this moment rather than the old target, so a load placed
    // mid-settling continues from where the display was. With 0 to 10 g, a 2 s settle time and a
    // new load at 1 s, from = 10 × (1 − e^−2.5) ≈ 9.18 g.
    from = grossWithoutNoise(now);
    target = grams;
    changedAt = now;
}

void BalanceModel::removeLoad(double now)
{
    placeLoad(0.0, now);
}

QByteArray BalanceModel::tare()
{
    // Takes the target, the gross load once settled, even while the reading is still moving.
    tareOffset = target;
    return ReplyFormat::tareLine(tareOffset, digits, unitText);
}

QByteArray BalanceModel::answer(QByteArrayView command)
{
    // An empty line gets no answer; only "TI" is understood and anything else is answered with ES.
    if (command.isEmpty())
        return {};
    if (command == "TI")
        return tare();
    return ReplyFormat::errorLine(ErrorReply::Syntax);
}

QByteArray BalanceModel::nextLine(double now)
{
    // Counted before the line is built, so in sequence mode the first line shows 1.
    ++lines;
    lastSent = composeLine(now);
    return lastSent;
}

QByteArray BalanceModel::composeLine(double now)
{
    if (error != ErrorReply::Off)
        return ReplyFormat::errorLine(error);
    if (sequence)
        return ReplyFormat::weightLine(true, double(lines), digits, unitText);
    if (isStable(now)) {
        // A stable line shows the exact net target, with no Gaussian noise.
        const double shown = target - tareOffset + stableJitter();
        return ReplyFormat::weightLine(true, shown, digits, unitText);
    }
    std::normal_distribution<double> scatter(0.0, noiseGrams);
    // A draw from the scatter is made only when the noise is above zero.
    const double shown = grossWithoutNoise(now) - tareOffset + (noiseGrams > 0.0 ? scatter(random) : 0.0);
    return ReplyFormat::weightLine(false, shown, digits, unitText);
}

QByteArray BalanceModel::garbage(int count)
{
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(count, '\0');
    for (char& b : bytes)
        b = char(byte(random));
    return bytes;
}

QByteArray BalanceModel::longLine(int count)
{
    static const QByteArray pattern = QByteArrayLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QByteArray text(count, '\0');
    for (int i = 0; i < count; ++i)
        text[i] = pattern[i % pattern.size()];
    return text;
}

bool BalanceModel::isStable(double now) const
{
    // changedAt starts at −1e9 s, so a new model is stable from the first line.
    return now - changedAt >= settle;
}

QString BalanceModel::status(double now) const
{
    const auto grams = [this](double v) { return QString::number(v, 'f', digits); };
    const QString unitName = QString::fromLatin1(unitText);
    const QString pacing = baudRate > 0 ? QStringLiteral("%1 baud").arg(baudRate) : QStringLiteral("unpaced");
    return QStringLiteral("load %1 %2, tare %3 %2, %4, settle %5 s, noise %6 %2, decimals %7, rate %8/s, %9, "
                          "silence %10, error %11, lines %12")
        .arg(grams(target), unitName, grams(tareOffset),
             isStable(now) ? QStringLiteral("stable") : QStringLiteral("dynamic"), QString::number(settle),
             QString::number(noiseGrams), QString::number(digits), QString::number(linesPerSecond), pacing)
        .arg(onOff(silent), errorName(error), QString::number(lines));
}

double BalanceModel::settledFraction(double now) const
{
    if (isStable(now))
        return 1.0;
    // With a zero settle time isStable is true whenever now is not before changedAt, so this
    // division is not reached then. At half the settle time the fraction is 1 − e^−2.5 ≈ 0.918.
    return 1.0 - std::exp(-settleSteepness * (now - changedAt) / settle);
}

double BalanceModel::grossWithoutNoise(double now) const
{
    return from + (target - from) * settledFraction(now);
}

double BalanceModel::stableJitter()
{
    if (noiseGrams <= 0.0)
        return 0.0;
    // Now and then the last digit flickers by one, as on a real balance at rest.
    std::uniform_int_distribution<int> roll(0, 9);
    // With 2 decimals the step is 0.01; the roll gives −step and +step each one time in ten.
    const double step = std::pow(10.0, -digits);
    switch (roll(random)) {
    case 0:
        return -step;
    case 1:
        return step;
    default:
        return 0.0;
    }
}

} // namespace ws::balancesim
