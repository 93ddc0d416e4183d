#pragma once

#include <QString>
#include <QVariant>

namespace ws::racks {

// One row of the laboratory's software settings table, as held by the rack record.
// Value and FormObj may also carry an object (QVariant::fromValue of a QObject pointer).
class Settings {
public:
    QString Setting() const;
    void setSetting(const QString& value);
    QVariant Value() const;
    void setValue(const QVariant& value);
    QString Type_() const;
    void setType_(const QString& value);
    QString Description() const;
    void setDescription(const QString& value);
    QVariant FormObj() const;
    void setFormObj(const QVariant& value);

private:
    QString setting;
    QVariant value;
    QString type;
    QString description;
    QVariant formObj;
};

} // namespace ws::racks
