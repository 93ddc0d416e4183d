/*
 * Provides the frame the station's dialogs derive from: a frameless modal panel painted midnight
 * with a gold rim, or with a coloured band, rim and mark when a verdict is set. Subclasses build
 * buttons through makeButton and makeCloseButton, sized with mm. The close button is remembered so
 * that showEvent can lay the verdict band behind its row. At each showing the panel is resized to
 * its layout and placed by place, over the owner's window and off whatever the dialog below keeps
 * in view.
 */
#include "ui/PanelDialog.h"

#include "ui/ButtonPicture.h"
#include "ui/FormHelpers.h"
#include "ui/ScreenMode.h"
#include "ui/Palette.h"
#include "ui/TouchLabel.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace ws::ui {

PanelDialog::PanelDialog(core::Session& session, const Palette& colours, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , session(session)
    , colours(colours)
{
    setModal(true);
}

double PanelDialog::pixelsPerMm() const
{
    return ScreenMode::pixelsPerMm(this);
}

int PanelDialog::mm(double millimetres) const
{
    // For example, 13 mm at 4 px/mm and a scale of 1.25 gives 65 px.
    return qRound(millimetres * pixelsPerMm() * colours.scale);
}

TouchLabel* PanelDialog::makeButton(const QString& name, const QString& caption)
{
    auto* button = new TouchLabel(name, this);
    button->setText(caption);
    button->setMinimumSize(mm(30), mm(13));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(colours.points(16));
    font.setBold(true);
    button->setFont(font);
    styleTouchButton(button, colours);
    return button;
}

TouchLabel* PanelDialog::makeCloseButton(const QString& name)
{
    closeButton = makeButton(name, QString());
    closeButton->setFixedSize(mm(13), mm(13));
    // The fixed size is set first so the cross is drawn at the button's final size; a second call
    // replaces the remembered close button.
    closeButton->setPixmap(ButtonPicture::closeMark(closeButton->size(), colours.clrWhite));
    return closeButton;
}

QColor PanelDialog::verdictColour(core::Verdict verdict)
{
    switch (verdict) {
    case core::Verdict::Passed:
        return QColor(30, 130, 60);
    case core::Verdict::Failed:
        return QColor(190, 30, 30);
    case core::Verdict::None:
        break;
    }
    // None gives an invalid colour; paintEvent then paints no verdict.
    return QColor();
}

void PanelDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colours.clrMidnight);
    if (verdict != core::Verdict::None) {
        paintVerdict(painter);
        return;
    }
    painter.setPen(QPen(colours.clrGold, 3));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void PanelDialog::paintVerdict(QPainter& painter) const
{
    const QColor colour = verdictColour(verdict);
    painter.fillRect(QRect(0, 0, width(), band), colour);
    painter.setPen(QPen(colour, 6));
    painter.drawRect(rect().adjusted(3, 3, -3, -3));
    // The mark in a white disc at the band's centre: a tick for passed, a cross for failed.
    painter.setRenderHint(QPainter::Antialiasing);
    // For example, a 72 px band gives a disc of radius 27.36 and a stroke of about 9 px.
    const double radius = band * 0.38;
    const QPointF centre(width() / 2.0, band / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(colour, std::max(3.0, radius / 3), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const double r = radius * 0.55;
    if (verdict == core::Verdict::Passed) {
        QPainterPath tick(centre + QPointF(-r, 0.05 * r));
        tick.lineTo(centre + QPointF(-0.3 * r, 0.7 * r));
        tick.lineTo(centre + QPointF(r, -0.6 * r));
        painter.drawPath(tick);
    } else {
        painter.drawLine(centre + QPointF(-r, -r), centre + QPointF(r, r));
        painter.drawLine(centre + QPointF(-r, r), centre + QPointF(r, -r));
    }
}

QRect PanelDialog::place() const
{
    // Over the station's window (which may be a window smaller than the screen), else the screen.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner && owner->isVisible() ? owner->geometry() : screen()->geometry();
    QRect panel = rect();
    panel.moveCenter(area.center());
    const auto* under = dynamic_cast<const PanelDialog*>(owner);
    const QRect kept = under ? under->keptInView() : QRect();
    // A null rect intersects nothing, so over a dialog that keeps nothing in view the panel stays
    // centred.
    if (!kept.intersects(panel))
        return panel;
    // Within the station's window under that dialog, else the screen.
    const QWidget* station = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    const QRect bounds = station && station->isVisible() ? station->geometry() : screen()->geometry();
    const int gap = mm(2);
    QRect above = panel;
    above.moveBottom(kept.top() - gap);
    if (bounds.contains(above))
        return above;
    QRect below = panel;
    below.moveTop(kept.bottom() + gap);
    // Above is tried first; when neither fits, the panel stays centred even over the kept part.
    return bounds.contains(below) ? below : panel;
}

void PanelDialog::showEvent(QShowEvent* event)
{
    // The band is worked out only at the first showing with a verdict; since it then stays
    // non-zero, the top margin is widened once however often the dialog is shown.
    if (verdict != core::Verdict::None && band == 0 && layout()) {
        QMargins margins = layout()->contentsMargins();
        // For example, the yes/no dialog at 4 px/mm and scale 1 gets 12 + 52 + 16 / 2 = 72 px.
        if (closeButton) {
            // The band lies behind the row of the close button.
            band = margins.top() + closeButton->height() + layout()->spacing() / 2;
        } else {
            band = mm(14);
            margins.setTop(margins.top() + band);
            layout()->setContentsMargins(margins);
        }
    }
    adjustSize();
    // adjustSize comes first because place centres the current rect().
    move(place().topLeft());
    QDialog::showEvent(event);
}

} // namespace ws::ui
