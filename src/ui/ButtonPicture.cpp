#include "ui/ButtonPicture.h"

#include "ui/Palette.h"

#include <QFontMetrics>
#include <QPainter>

namespace ws::ui {

namespace {

constexpr int CaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;
constexpr int SmallestPixels = 10;

} // namespace

QPixmap ButtonPicture::paint(const QSize& size, const QString& caption, int index, const Palette& colours)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = index == 0;
    painter.setPen(QPen(on ? colours.clrGold : colours.clrSteel, 3));
    painter.setBrush(on ? colours.clrNavy : colours.clrDusk);
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(2, 2, -2, -2), 10, 10);
    painter.setFont(captionFont(size, caption));
    painter.setPen(on ? colours.clrWhite : colours.clrSteel2.lighter(160));
    painter.drawText(captionArea(size), CaptionFlags, caption);
    return picture;
}

QRect ButtonPicture::captionArea(const QSize& size)
{
    return QRect(QPoint(), size).adjusted(6, 4, -6, -4);
}

QFont ButtonPicture::captionFont(const QSize& size, const QString& caption)
{
    const QRect area = captionArea(size);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    for (int pixels = qMax(SmallestPixels, size.height() / 3);; --pixels) {
        font.setPixelSize(pixels);
        const QRect needed = QFontMetrics(font).boundingRect(area, CaptionFlags, caption);
        if (pixels == SmallestPixels || area.contains(needed))
            return font;
    }
}

} // namespace ws::ui
