#include "ui/PanelDialog.h"

#include "ui/ButtonPicture.h"
#include "ui/FormHelpers.h"
#include "ui/ScreenMode.h"
#include "ui/Palette.h"
#include "ui/TouchLabel.h"

#include <QPainter>
#include <QScreen>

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
    TouchLabel* button = makeButton(name, QString());
    button->setFixedSize(mm(13), mm(13));
    button->setPixmap(ButtonPicture::closeMark(button->size(), colours.clrWhite));
    return button;
}

void PanelDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colours.clrMidnight);
    painter.setPen(QPen(colours.clrGold, 3));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void PanelDialog::showEvent(QShowEvent* event)
{
    adjustSize();
    // Over the station's window (which may be a window smaller than the screen), else the screen.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner && owner->isVisible() ? owner->geometry() : screen()->geometry();
    move(area.center() - rect().center());
    QDialog::showEvent(event);
}

} // namespace ws::ui
