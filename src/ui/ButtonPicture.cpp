#include "ui/ButtonPicture.h"

#include "ui/Palette.h"

#include <QPainter>

namespace ws::ui {

QPixmap ButtonPicture::paint(const QSize& size, const QString& caption, int index, const Palette& colours)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = index == 0;
    const QRectF area = QRectF(picture.rect()).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(on ? colours.clrGold : colours.clrSteel, 3));
    painter.setBrush(on ? colours.clrNavy : colours.clrDusk);
    painter.drawRoundedRect(area, 10, 10);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(qMax(10, qMin(size.height() / 3, size.width() / qMax(4, int(caption.size()) + 1) * 2)));
    painter.setFont(font);
    painter.setPen(on ? colours.clrWhite : colours.clrSteel2.lighter(160));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
    return picture;
}

} // namespace ws::ui
