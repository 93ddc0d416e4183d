/*
 * Paints the whole keypad into one pixmap of KeyPadLayout's pixel size, drawing each key at its
 * scaled rect as a shaded rounded cap with its legend. The colour follows the kind of key: Enter
 * gold, Alt slate, other commands navy, characters steel.
 */
#include "ui/KeyPadPicture.h"

#include "ui/KeyPadLayout.h"
#include "ui/Palette.h"

#include <QHash>
#include <QPainter>

namespace ws::ui {

namespace {

QColor capColour(const QString& word, const Palette& colours)
{
    if (word == QLatin1String("CMD_ENTER"))
        return colours.clrGold;
    if (word == QLatin1String("CMD_ALT"))
        return colours.clrSlate;
    if (word.contains(QLatin1String("CMD")))
        return colours.clrNavy;
    return colours.clrSteel2;
}

void paintKey(QPainter& painter, const QRect& place, const QString& word, const Palette& colours)
{
    // The cap is inset by a sixteenth of the key height, at least 2 px, so the dusk background
    // shows as a gap between keys; for example, a 60 px key gets 3 px.
    const int gap = std::max(2, place.height() / 16);
    const QRectF cap = QRectF(place).adjusted(gap, gap, -gap, -gap);
    const QColor face = capColour(word, colours);
    QLinearGradient shade(cap.topLeft(), cap.bottomLeft());
    shade.setColorAt(0, face.lighter(135));
    shade.setColorAt(1, face);
    painter.setPen(QPen(face.darker(160), 1.5));
    painter.setBrush(shade);
    painter.drawRoundedRect(cap, gap * 2, gap * 2);

    const bool onGold = word == QLatin1String("CMD_ENTER");
    painter.setPen(onGold ? colours.clrMidnight : colours.clrWhite);
    painter.drawText(cap, Qt::AlignCenter, KeyPadPicture::legend(word));
}

} // namespace

QString KeyPadPicture::legend(const QString& word)
{
    static const QHash<QString, QString> commands = {
        {QStringLiteral("CMD_DELETE"), QStringLiteral("Del")},
        {QStringLiteral("CMD_CAPS"), QString()},
        {QStringLiteral("CMD_CANCEL"), QStringLiteral("Cancel")},
        {QStringLiteral("CMD_ALT"), QStringLiteral("Alt")},
        {QStringLiteral("CMD_SPACE"), QString()},
        {QStringLiteral("CMD_ENTER"), QStringLiteral("Enter")},
    };
    // Unlisted words are shown as they stand, so character keys show their capital; the empty
    // legends of capitals and space draw nothing.
    return commands.value(word, word);
}

QPixmap KeyPadPicture::paint(double pixelsPerUnit, const Palette& colours)
{
    QPixmap picture(KeyPadLayout::pixelSize(pixelsPerUnit));
    picture.fill(colours.clrDusk);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // Every key is KeyHeight tall, so key 0 sets one size for all legends.
    font.setPixelSize(std::max(8, KeyPadLayout::keyRect(0, pixelsPerUnit).height() * 3 / 10));
    painter.setFont(font);
    const QList<KeyPadKey>& keys = KeyPadLayout::keys();
    for (int i = 0; i < keys.size(); ++i)
        paintKey(painter, KeyPadLayout::keyRect(i, pixelsPerUnit), keys.at(i).word, colours);
    return picture;
}

} // namespace ws::ui
