/*
 * Base for the shell's frameless modal dialogs. It gives subclasses sizes in millimetres from the
 * screen's pixel density and a button maker styled from the session palette. It paints a midnight
 * background with a gold frame and centres itself on its screen each time it is shown.
 */
#include "shell/PanelDialog.h"

#include "shell/ScreenMode.h"
#include "shell/Session.h"
#include "shell/TouchLabel.h"

#include <QPainter>
#include <QScreen>

namespace ws::shell {

PanelDialog::PanelDialog(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , session(session)
{
    setModal(true);
}

double PanelDialog::pixelsPerMm() const
{
    return ScreenMode::pixelsPerMm(this);
}

int PanelDialog::mm(double millimetres) const
{
    // Rounded to whole pixels: at 4 pixels per millimetre, mm(30) is 120.
    return qRound(millimetres * pixelsPerMm());
}

TouchLabel* PanelDialog::makeButton(const QString& name, const QString& caption)
{
    auto* button = new TouchLabel(name, this);
    button->setText(caption);
    // At least 30 by 13 mm, so buttons keep the same physical size to touch on any density.
    button->setMinimumSize(mm(30), mm(13));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(16);
    font.setBold(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 2px solid %3;"
                                         " border-radius: 10px; }")
                              .arg(session.clrNavy.name(), session.clrWhite.name(),
                                   session.clrGold.name()));
    return button;
}

void PanelDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), session.clrMidnight);
    painter.setPen(QPen(session.clrGold, 3));
    // Inset so that the 3-pixel pen, centred on the rectangle's edge, stays inside the widget.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void PanelDialog::showEvent(QShowEvent* event)
{
    // The size is fixed before centring, so rect() already has the shown size: a 400 by 200 dialog
    // on a 1280 by 800 screen lands at (440, 300).
    adjustSize();
    const QRect area = screen()->geometry();
    move(area.center() - rect().center());
    QDialog::showEvent(event);
}

} // namespace ws::shell
