#pragma once

#include <QDialog>

namespace ws::core { struct Session; }

namespace ws::ui {

struct Palette;
class TouchLabel;

// The common frame of the station's modal dialogs: a frameless panel in the palette's dark blue
// with a gold rim, centred on the screen, with touch buttons sized in millimetres.
class PanelDialog : public QDialog {
public:
    PanelDialog(core::Session& session, const Palette& colours, QWidget* parent = nullptr);

protected:
    // Pixels for a length of the original 1024 x 768 screen on this one: never less than the length
    // in real millimetres, larger on a larger screen.
    int mm(double millimetres) const;
    double pixelsPerMm() const;
    // A framed touch button with the given control name and caption.
    TouchLabel* makeButton(const QString& name, const QString& caption);
    // The framed touch button that leaves the dialog without an answer, marked with a cross.
    TouchLabel* makeCloseButton(const QString& name);

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    core::Session& session;
    const Palette& colours;
};

} // namespace ws::ui
