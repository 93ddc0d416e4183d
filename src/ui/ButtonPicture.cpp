/*
 * Draws the station's button pictures: a rounded rectangle whose rim, fill and caption colours
 * follow the look index, with the caption centred and word-wrapped inside an inset area. paint
 * keeps each finished picture in the application-wide pixmap cache, keyed by size, the three
 * colours and the caption, so an unchanged button is drawn only once. paintClose takes the
 * empty-caption "on" picture from paint and lays closeMark's cross over it.
 */
#include "ui/ButtonPicture.h"

#include "ui/Contrast.h"
#include "ui/Palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

namespace ws::ui {

namespace {

constexpr int CaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;
constexpr int SmallestPixels = 10;

} // namespace

QPixmap ButtonPicture::paint(const QSize& size, const QString& caption, int index, const Palette& colours)
{
    // Index 0 gets a gold rim and Chosen a white one; any other index, 1 included, gets steel.
    const QColor rim = index == 0 ? colours.clrGold : index == Chosen ? colours.clrWhite : colours.clrSteel;
    const QColor fill = fillColour(index, colours);
    const QColor text = captionColour(index, colours);
    // The forms set the same few pictures again at every refresh (after each weighing): each is
    // drawn once.
    const QString key = QStringLiteral("ws-button %1x%2 %3 %4 %5 ")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(rim.rgba())
                            .arg(fill.rgba())
                            .arg(text.rgba())
        + caption;
    QPixmap picture;
    // The colours enter the key as rgba values, so a changed palette looks up and draws new
    // pictures instead of finding old ones.
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(size);
    // The transparent fill leaves the corners outside the rounded rectangle see-through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rim, 3));
    painter.setBrush(fill);
    // The 3-pixel pen is centred on the outline, so the 2-pixel inset keeps the whole rim inside
    // the picture.
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(2, 2, -2, -2), 10, 10);
    painter.setFont(captionFont(size, caption));
    painter.setPen(text);
    painter.drawText(captionArea(size), CaptionFlags, caption);
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

QPixmap ButtonPicture::paintClose(const QSize& size, const Palette& colours)
{
    QPixmap picture = paint(size, QString(), 0, colours);
    QPainter painter(&picture);
    // The cross is drawn after the cache lookup in paint, so every call draws it again; the cache
    // holds only the plain button.
    painter.drawPixmap(0, 0, closeMark(size, captionColour(0, colours)));
    return picture;
}

QPixmap ButtonPicture::closeMark(const QSize& size, const QColor& colour)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each arm is 18% of the shorter side. For 60x40 that is 7.2 px, and the pen is max(2, 2.88) =
    // 2.88 px wide.
    const double arm = std::min(size.width(), size.height()) * 0.18;
    painter.setPen(QPen(colour, std::max(2.0, arm / 2.5), Qt::SolidLine, Qt::RoundCap));
    const QPointF centre = QRectF(picture.rect()).center();
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    return picture;
}

QColor ButtonPicture::fillColour(int index, const Palette& colours)
{
    return index == 0 ? colours.clrNavy : index == Chosen ? colours.clrGold : colours.clrDusk;
}

QColor ButtonPicture::captionColour(int index, const Palette& colours)
{
    if (index == 0)
        return colours.clrWhite;
    if (index == Chosen)
        return colours.clrMidnight;
    // Dimmer than an "on" caption, yet readable.
    return readableOn(colours.clrSteel2.lighter(160), colours.clrDusk);
}

QRect ButtonPicture::captionArea(const QSize& size)
{
    // The area is inset 6 px on each side and 4 px at the top and bottom, so a 100x60 button gives
    // an 88x52 area at (6,4).
    return QRect(QPoint(), size).adjusted(6, 4, -6, -4);
}

QFont ButtonPicture::captionFont(const QSize& size, const QString& caption)
{
    const QRect area = captionArea(size);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // The loop starts at a third of the height, tries one pixel smaller on each pass and always
    // ends at 10. Height 45 tries 15, 14, and so on. A height under 30 starts at 10 and returns at
    // once, even if the caption overflows.
    for (int pixels = qMax(SmallestPixels, size.height() / 3);; --pixels) {
        font.setPixelSize(pixels);
        const QRect needed = QFontMetrics(font).boundingRect(area, CaptionFlags, caption);
        if (pixels == SmallestPixels || area.contains(needed))
            return font;
    }
}

} // namespace ws::ui
