/*
 * Draws the header panel's three pictures with QPainter on transparent pixmaps: the sleep key, the
 * work-instruction page and the laboratory mark. Each static function paints on its own, and every
 * length is a fraction of the side or height it is given, so the pictures keep their proportions
 * at any size. The drop helper gives the outline of the logo's oil drop.
 */
#include "station/HeaderPictures.h"

#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace ws::station {

namespace {

QPixmap blank(const QSize& size)
{
    QPixmap picture(size);
    // Filled with transparent so only what is painted covers the panel behind it.
    picture.fill(Qt::transparent);
    return picture;
}

QPainterPath drop(const QRectF& box)
{
    QPainterPath path;
    const double cx = box.center().x();
    path.moveTo(cx, box.top());
    path.cubicTo(cx + box.width() * 0.15, box.top() + box.height() * 0.3, box.right(),
                 box.top() + box.height() * 0.45, box.right(), box.top() + box.height() * 0.68);
    // Qt's arcTo first draws a straight line from the curve's end to the arc's start. With a
    // 0.6-by-0.88 box that line is short: the curve ends at 68% of the height and the arc starts
    // at about 66%. The -180 sweep runs clockwise under the bottom, from the right side to the
    // left.
    path.arcTo(QRectF(box.left(), box.bottom() - box.width(), box.width(), box.width()), 0, -180);
    path.cubicTo(box.left(), box.top() + box.height() * 0.45, cx - box.width() * 0.15,
                 box.top() + box.height() * 0.3, cx, box.top());
    return path;
}

} // namespace

QPixmap HeaderPictures::login(int side, const ui::Palette& colours)
{
    QPixmap picture = blank(QSize(side, side));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF key = QRectF(picture.rect()).adjusted(1, 1, -1, -1);
    // With side 48 the border pen is 2 and the sign's stroke is max(2, 4.32) = 4.32. The minimums
    // of 1 and 2 keep small icons from getting hairline strokes.
    painter.setPen(QPen(colours.clrSteel2, qMax(1.0, side / 24.0)));
    painter.setBrush(colours.clrDusk);
    painter.drawRoundedRect(key, side * 0.18, side * 0.18);

    const double stroke = qMax(2.0, side * 0.09);
    QPen sign(colours.clrGold, stroke, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(sign);
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = key.adjusted(side * 0.24, side * 0.26, -side * 0.24, -side * 0.22);
    // A sweep of 300° from 120° ends at 60°, so the 60° gap is centred on the top. The vertical
    // line drawn through that gap completes the power sign.
    painter.drawArc(ring, 120 * 16, 300 * 16); // open at the top
    painter.drawLine(QPointF(ring.center().x(), key.top() + side * 0.17), QPointF(ring.center().x(), ring.center().y()));
    return picture;
}

QPixmap HeaderPictures::document(int side, const ui::Palette& colours)
{
    QPixmap picture = blank(QSize(side, side));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double fold = side * 0.25;
    // With side 100 the page spans x 16..84 and y 5..95 and the fold is 25. The outline cuts off
    // the top-right corner, which is then filled as a separate triangle.
    const QRectF page(side * 0.16, side * 0.05, side * 0.68, side * 0.9);
    QPainterPath sheet;
    sheet.moveTo(page.topLeft());
    sheet.lineTo(page.right() - fold, page.top());
    sheet.lineTo(page.right(), page.top() + fold);
    sheet.lineTo(page.bottomRight());
    sheet.lineTo(page.bottomLeft());
    sheet.closeSubpath();
    painter.setPen(QPen(colours.clrSky, qMax(1.0, side / 30.0)));
    painter.setBrush(colours.clrWhite);
    painter.drawPath(sheet);

    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    corner.closeSubpath();
    painter.setBrush(colours.clrSky);
    painter.drawPath(corner);

    // Text lines under a title band.
    const QRectF band(page.left() + side * 0.06, page.top() + fold * 1.15, page.width() - side * 0.12, side * 0.24);
    painter.fillRect(band, colours.clrNavy);
    QFont title(QStringLiteral("Arial"));
    title.setBold(true);
    title.setPixelSize(qMax(6, int(band.height() * 0.75)));
    painter.setFont(title);
    painter.setPen(colours.clrWhite);
    painter.drawText(band, Qt::AlignCenter, QStringLiteral("LWI"));
    painter.setPen(QPen(colours.clrSteel, qMax(1.0, side / 28.0)));
    for (int line = 1; line <= 3; ++line) {
        const double y = band.bottom() + line * side * 0.1;
        painter.drawLine(QPointF(band.left(), y), QPointF(band.right() - (line == 3 ? band.width() * 0.35 : 0), y));
    }
    return picture;
}

QPixmap HeaderPictures::logo(const QSize& size, const ui::Palette& colours)
{
    QPixmap picture = blank(size);
    // An empty size would give a painter with no surface, so the transparent pixmap is returned as
    // it is.
    if (size.isEmpty())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = size.height();
    QFont words(QStringLiteral("Eurostile"));
    words.setBold(true);
    words.setPixelSize(qMax(6, int(h * 0.5)));
    const QString name = QStringLiteral("OIL ANALYSIS");
    double textWidth = QFontMetricsF(words).horizontalAdvance(name);
    if (textWidth + h > size.width()) { // narrow space: smaller words rather than cut ones
        // The font shrinks in proportion to the space left. With width 200, height 40, a 20 px
        // font and text 180 wide: 180 + 40 > 200, so the size becomes int(20 × 160 / 180) = 17.
        // The width is then measured again, because the drop is placed from that width.
        words.setPixelSize(qMax(6, int(words.pixelSize() * (size.width() - h) / textWidth)));
        textWidth = QFontMetricsF(words).horizontalAdvance(name);
    }
    // Right-aligned: the drop, a gap, then the words ending at the right edge.
    const QRectF dropBox(size.width() - textWidth - h * 0.8, h * 0.06, h * 0.6, h * 0.88);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.clrGold);
    painter.drawPath(drop(dropBox));
    painter.setBrush(colours.clrWhite);
    painter.drawEllipse(QRectF(dropBox.left() + dropBox.width() * 0.22, dropBox.top() + dropBox.height() * 0.55,
                               dropBox.width() * 0.18, dropBox.height() * 0.16));
    painter.setFont(words);
    painter.setPen(colours.clrSky);
    painter.drawText(QRectF(0, 0, size.width(), h), Qt::AlignRight | Qt::AlignVCenter, name);
    return picture;
}

} // namespace ws::station
