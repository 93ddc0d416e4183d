/*
 * Text helpers for building statements: trimming only spaces, doubling single quotes, and
 * accepting only optionally signed digit strings.
 */
#include "core/SqlText.h"

#include <QRegularExpression>

namespace ws::core {

QString trimBlanks(const QString& value)
{
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value.at(first) == QLatin1Char(' '))
        ++first;
    // An all-space value brings last down to first, giving an empty string.
    while (last > first && value.at(last - 1) == QLatin1Char(' '))
        --last;
    return value.mid(first, last - first);
}

QString quoteDoubled(const QString& value)
{
    QString doubled = value;
    return doubled.replace(QLatin1Char('\''), QLatin1String("''"));
}

bool isWholeNumber(const QString& value)
{
    // For example, "-12" matches, while "+3", "1.0" and "" do not.
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9]+$"));
    return pattern.match(value).hasMatch();
}

} // namespace ws::core
