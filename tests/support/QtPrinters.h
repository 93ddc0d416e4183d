#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <ostream>

// Qt values shown readably in test failure messages. Every test file gets these (the tests'
// CMakeLists.txt includes this header first), so each printer has one definition.

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    if (value.isNull())
        *out << "null";
    else
        *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}
