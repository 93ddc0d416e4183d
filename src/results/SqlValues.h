#pragma once

#include "core/Dialogs.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace ws::results {

// A decimal number with an optional sign and decimal point, blanks around it allowed.
bool isNumericText(const QString& text);

// Values placed without quotes in a statement must be whole numbers; each pair is (what the
// value is, the value as it would be sent). On the first that is not, the operator is told and
// false is returned, so the statement is not sent.
bool unquotedValuesValid(core::Dialogs& dialogs,
                         std::initializer_list<std::pair<QString, QString>> values);

} // namespace ws::results
