#pragma once

#include <QString>

namespace ws::core {

// The value without the blanks (spaces) at its ends. Unlike QString::trimmed, tabs and line
// breaks at the ends are kept: they belong to the value.
QString trimBlanks(const QString& value);

// A value to be placed between single quotes in a statement, with its own quotes doubled, so
// that "O'Brien" reaches the database as one literal.
QString quoteDoubled(const QString& value);

// Values placed without quotes (ids, run numbers, employee numbers, positions) must be whole
// numbers, optionally signed; anything else must not be sent.
bool isWholeNumber(const QString& value);

} // namespace ws::core
