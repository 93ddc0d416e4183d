/*
 * Plain accessors for one settings row: each getter returns a copy of its stored field and each
 * setter replaces it with no checks, so an empty name or a null value is kept as given.
 */
#include "racks/Settings.h"

namespace ws::racks {

QString Settings::Setting() const { return setting; }
void Settings::setSetting(const QString& v) { setting = v; }
QVariant Settings::Value() const { return value; }
void Settings::setValue(const QVariant& v) { value = v; }
QString Settings::Type_() const { return type; }
void Settings::setType_(const QString& v) { type = v; }
QString Settings::Description() const { return description; }
void Settings::setDescription(const QString& v) { description = v; }
QVariant Settings::FormObj() const { return formObj; }
void Settings::setFormObj(const QVariant& v) { formObj = v; }

} // namespace ws::racks
