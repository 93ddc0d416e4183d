#pragma once

#include "core/Dialogs.h"

#include <QDialog>

namespace ws::core { struct Session; }

namespace ws::ui {

struct Palette;
class TouchLabel;

// The common frame of the station's modal dialogs: a frameless panel in the palette's dark blue
// with a gold rim, centred on the screen, with touch buttons sized in millimetres. A message
// about the outcome of a check says it by a band of colour and a mark as well: green with a tick
// for passed, red with a cross for failed. Over a dialog that keeps a part of itself in view
// (what the message is about), the panel stands above or below that part.
class PanelDialog : public QDialog {
public:
    PanelDialog(core::Session& session, const Palette& colours, QWidget* parent = nullptr);

    core::Verdict verdict = core::Verdict::None;

    // The part of this dialog, on the screen, that a dialog opened over it leaves in view; none
    // by default.
    virtual QRect keptInView() const { return {}; }
    // The colour of a verdict's band and rim.
    static QColor verdictColour(core::Verdict verdict);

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

private:
    // Where the panel goes: centred over its owner's window (or the screen), moved off what the
    // dialog under it keeps in view.
    QRect place() const;
    void paintVerdict(QPainter& painter) const;
    TouchLabel* closeButton = nullptr;
    int band = 0;
};

} // namespace ws::ui
