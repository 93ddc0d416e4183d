#pragma once

#include <QPointer>
#include <QWidget>

namespace ws::ui {

// The three working forms that start-up creates and exit unloads. Each pointer turns null by
// itself once its form is destroyed.
struct MainForms {
    QPointer<QWidget> Form_Header; // header panel (its status line is the child "lbl_Status")
    QPointer<QWidget> Form_Test;   // weighing form
    QPointer<QWidget> Form_Rack;   // rack view
};

} // namespace ws::ui
