#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace ws::station {

// The three working forms that start-up creates and exit unloads. Each pointer turns null by
// itself once its form is destroyed.
struct MainForms {
    QPointer<QWidget> Form_Header; // header panel (its status line is the child "lbl_Status")
    QPointer<QWidget> Form_Test;   // weighing form
    QPointer<QWidget> Form_Rack;   // rack view
};

// Puts the text, lower-cased, in the header panel's status line "lbl_Status" and returns the
// caption it held before. A null text counts as empty; without a header panel nothing changes.
QString Set_Header_Status(const MainForms& forms, const QVariant& text);

// Unloads the header panel, the weighing form and the rack view, in that order. Each is closed
// at once and destroyed when control returns to the event loop, so a form may call this from
// one of its own handlers.
void Unload_Main_Forms(const MainForms& forms);

} // namespace ws::station
