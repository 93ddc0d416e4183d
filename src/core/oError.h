#pragma once

#include <QString>

namespace ws::core {

// An error record handed on by the balance driver and the database module.
class oError {
public:
    qint16 Number() const { return number; }
    void setNumber(qint16 value) { number = value; }
    QString Description() const { return description; }
    void setDescription(const QString& value) { description = value; }

private:
    qint16 number = 0;
    QString description;
};

} // namespace ws::core
