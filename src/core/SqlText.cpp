#include "core/SqlText.h"

#include <QRegularExpression>

namespace ws::core {

QString quoteDoubled(const QString& value)
{
    QString doubled = value;
    return doubled.replace(QLatin1Char('\''), QLatin1String("''"));
}

bool isWholeNumber(const QString& value)
{
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9]+$"));
    return pattern.match(value).hasMatch();
}

} // namespace ws::core
