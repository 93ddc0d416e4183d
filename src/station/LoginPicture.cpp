/*
 * Paints the login screen's picture. It draws a dark gradient, a gold frame, a title and subtitle
 * below a band kept free for the buttons, and then a drawing of a balance under the text. paint
 * covers the whole pixmap, so no transparent fill comes first. paintBalance places each part by
 * fractions of the area it is given, so the drawing scales with the screen.
 */
#include "station/LoginPicture.h"

#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ws::station {

namespace {

void paintBalance(QPainter& painter, const QRectF& area, const ui::Palette& colours)
{
    const double w = area.width();
    const double h = area.height();
    // Body and draft shield.
    const QRectF body(area.left() + w * 0.1, area.top() + h * 0.62, w * 0.8, h * 0.34);
    painter.setPen(QPen(colours.clrGold, 3));
    painter.setBrush(colours.clrDusk);
    painter.drawRoundedRect(body, 10, 10);
    const QRectF shield(area.left() + w * 0.22, area.top(), w * 0.56, h * 0.58);
    painter.setBrush(QColor(130, 190, 247, 40));
    painter.drawRoundedRect(shield, 8, 8);
    // Pan with a sample bottle.
    const QRectF pan(shield.left() + shield.width() * 0.2, shield.bottom() - h * 0.08, shield.width() * 0.6, h * 0.05);
    painter.setBrush(colours.clrSteel2);
    painter.drawRect(pan);
    const QRectF bottle(pan.center().x() - w * 0.05, pan.top() - h * 0.28, w * 0.1, h * 0.28);
    QPainterPath glass;
    glass.addRoundedRect(bottle, 6, 6);
    painter.setBrush(QColor(233, 176, 25, 90));
    painter.drawPath(glass);
    // The liquid fills the lower 55% of the bottle, inset 3 px so the glass outline stays visible
    // around it.
    painter.fillRect(QRectF(bottle.left() + 3, bottle.top() + bottle.height() * 0.45, bottle.width() - 6,
                            bottle.height() * 0.55 - 3),
                     QColor(120, 80, 10, 200));
    // Read-out.
    const QRectF display(body.left() + body.width() * 0.2, body.top() + body.height() * 0.2, body.width() * 0.6,
                         body.height() * 0.6);
    painter.setBrush(Qt::black);
    painter.drawRect(display);
    QFont digits(QStringLiteral("Eurostile"));
    digits.setBold(true);
    // The font size is the smaller of 55% of the display's height and a sixth of its width, and
    // never below 8 px.
    digits.setPixelSize(qMax(8, int(std::min(display.height() * 0.55, display.width() / 6))));
    painter.setFont(digits);
    // The pen is still the gold one set for the body, so the digits show gold on the black
    // read-out.
    painter.drawText(display, Qt::AlignCenter, QStringLiteral("0.0000 g"));
}

} // namespace

QPixmap LoginPicture::paint(const QSize& size, const ui::Palette& colours)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, colours.clrMidnight);
    sky.setColorAt(1, Qt::black);
    painter.fillRect(picture.rect(), sky);

    // The frame is inset by half its 3 px pen, so the whole stroke stays inside the pixmap.
    const QRectF frame = QRectF(picture.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(colours.clrGold, 3));
    painter.drawRect(frame);

    // With an 800×600 picture the band is 120 px, the title fills y 120..198 at a 54 px font and
    // the subtitle fills 198..240.
    const double band = size.height() * 0.2; // the buttons lie on this band
    QFont title(QStringLiteral("Eurostile"));
    title.setBold(true);
    title.setPixelSize(qMax(10, int(size.height() * 0.09)));
    painter.setFont(title);
    painter.setPen(colours.clrGold);
    const QRectF titleArea(0, band, size.width(), size.height() * 0.13);
    painter.drawText(titleArea, Qt::AlignCenter, QStringLiteral("WEIGHING STATION"));

    QFont station(QStringLiteral("Arial"));
    station.setPixelSize(qMax(8, int(size.height() * 0.045)));
    painter.setFont(station);
    painter.setPen(colours.clrSky);
    painter.drawText(QRectF(0, titleArea.bottom(), size.width(), size.height() * 0.07), Qt::AlignCenter,
                     QStringLiteral("Used-oil analysis laboratory \u2022 station SCALE"));

    // For 800×600 the balance area starts at 198 + 60 = 258, spans x 240..560 and is 600 − 258 −
    // 36 = 306 tall.
    const double top = titleArea.bottom() + size.height() * 0.1;
    paintBalance(painter, QRectF(size.width() * 0.3, top, size.width() * 0.4, size.height() - top - size.height() * 0.06),
                 colours);
    return picture;
}

} // namespace ws::station
