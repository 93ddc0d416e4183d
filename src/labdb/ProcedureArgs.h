#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace ws::labdb {

// The arguments of one procedure call, bound to its parameters (names without @, lower case).
// Every parameter is present; one not passed holds its default.
class ProcedureArgs {
public:
    void set(const QString& name, const QVariant& value) { values.insert(name, value); }

    QVariant value(const QString& name) const { return values.value(name); }
    bool isNull(const QString& name) const { return values.value(name).isNull(); }
    // Text with the blanks around it removed; "" for null.
    QString text(const QString& name) const { return values.value(name).toString().trimmed(); }
    std::optional<qlonglong> number(const QString& name) const;

private:
    QHash<QString, QVariant> values;
};

} // namespace ws::labdb
