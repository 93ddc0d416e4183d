/*
 * Checks text bound for SQL statements: a decimal-number pattern, and a whole-number test over
 * labelled values that alerts the operator on the first failure.
 */
#include "results/SqlValues.h"

#include "core/SqlText.h"
#include "core/commonModule.h"

#include <QRegularExpression>

namespace ws::results {

bool isNumericText(const QString& text)
{
    // Compiled once; it matches " -3." and ".5", but not "" or "1e3".
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)\s*$)"));
    return pattern.match(text).hasMatch();
}

bool unquotedValuesValid(core::Dialogs& dialogs,
                         std::initializer_list<std::pair<QString, QString>> values)
{
    for (const auto& [what, value] : values) {
        if (!core::isWholeNumber(value)) {
            core::Show_Alert(dialogs, QStringLiteral("The %1 \"%2\" is not a whole number, so "
                                                      "nothing was sent to the database.")
                                           .arg(what, value));
            return false;
        }
    }
    return true;
}

} // namespace ws::results
