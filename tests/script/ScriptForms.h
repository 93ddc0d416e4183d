#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <memory>

// Small stand-ins for the station's forms: top-level windows whose controls carry the object names
// a script uses.
class ScriptForm : public QWidget {
public:
    explicit ScriptForm(const QString& name, const QRect& geometry = QRect(0, 0, 400, 300))
    {
        setObjectName(name);
        setGeometry(geometry);
    }

    template <typename Control>
    Control* add(const QString& name, const QString& text = QString(), const QRect& geometry = QRect(10, 10, 120, 40))
    {
        auto* control = new Control(this);
        control->setObjectName(name);
        if constexpr (requires { control->setText(text); })
            control->setText(text);
        control->setGeometry(geometry);
        return control;
    }
};
