#pragma once

#include "ui/Contrast.h"
#include "ui/TouchLabel.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace ws::station::testing {

// A caption the operator can read: at least this many points, every character one its font has
// (with one font family on the machine, another is drawn as a blank or a box), and all of it
// inside its label.
inline void expectCaptionFits(const QLabel* label, int smallestPoints = 12)
{
    EXPECT_GE(QFontInfo(label->font()).pointSize(), smallestPoints);
    const QFontMetrics metrics(label->font());
    for (const char32_t character : label->text().toUcs4()) {
        if (!QChar::isSpace(character))
            EXPECT_TRUE(metrics.inFontUcs4(character)) << "U+" << std::hex << unsigned(character);
    }
    if (label->wordWrap()) {
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
    } else {
        EXPECT_LE(label->sizeHint().width(), label->width());
        EXPECT_LE(label->sizeHint().height(), label->height());
    }
}

// What the operator needs of a window: all of it in its area of the screen, every control inside
// it, captions of at least 12 points that fit their labels, touch targets of at least 10 mm.
inline void expectFitsTheOperator(QWidget* window, const QRect& area)
{
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    const double pixelsPerMm = window->screen()->physicalDotsPerInch() / 25.4;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(window))
            continue;
        SCOPED_TRACE(child->objectName().toStdString());
        EXPECT_TRUE(window->rect().contains(QRect(child->mapTo(window, QPoint()), child->size())));
        if (qobject_cast<ui::TouchLabel*>(child)) {
            EXPECT_GE(child->width() / pixelsPerMm, 10.0);
            EXPECT_GE(child->height() / pixelsPerMm, 10.0);
        }
        auto* label = qobject_cast<QLabel*>(child);
        if (label && !label->text().isEmpty())
            expectCaptionFits(label);
    }
}

// Millimetres per pixel of the laboratory's monitors: a 17-19" one at 1280 x 1024 (as measured at
// the station), a 24" one at 1920 x 1080.
inline double millimetresPerPixel(const QSize& screen)
{
    return screen.width() >= 1920 ? 0.277 : 0.29;
}

// The height of the capitals of the control's font on that monitor.
inline double capHeightMm(const QWidget* control, const QSize& screen)
{
    return QFontMetricsF(control->font()).capHeight() * millimetresPerPixel(screen);
}

// The contrast of a text with its background as painted: the background is the colour painted
// most, the text the colour painted most among those nearly as far from it as any.
inline double paintedContrast(const QImage& picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    if (counts.size() < 2)
        return 21; // nothing drawn on it
    QRgb background = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    double farthest = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        farthest = std::max(farthest, ui::contrastRatio(QColor(it.key()), QColor(background)));
    QRgb text = background;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        const bool far = ui::contrastRatio(QColor(it.key()), QColor(background)) >= 1 + (farthest - 1) * 0.8;
        if (far && (text == background || it.value() > counts.value(text)))
            text = it.key();
    }
    return ui::contrastRatio(QColor(text), QColor(background));
}

// Texts the operator reads while working, on a window as painted on a screen of this size: every
// caption with capitals at least 3 mm high, every caption and button picture at a contrast of at
// least 4.5:1 with what it is painted on.
inline void expectLegible(QWidget* window, const QSize& screen)
{
    const QImage painted = window->grab().toImage();
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // A control switched off may look so.
        if (!label->isVisibleTo(window) || label->size().isEmpty() || !label->isEnabled())
            continue;
        const bool caption = !label->text().trimmed().isEmpty();
        const bool picture = !caption && qobject_cast<ui::TouchLabel*>(label) && !label->pixmap().isNull();
        if (!caption && !picture)
            continue;
        SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"");
        if (caption)
            EXPECT_GE(capHeightMm(label, screen), 3.0);
        // Inside a button's rim: the rim is no text.
        const int inset = picture ? std::min(label->width(), label->height()) / 8 : 4;
        const QRect place = QRect(label->mapTo(window, QPoint()), label->size()).adjusted(inset, inset, -inset, -inset);
        EXPECT_GE(paintedContrast(painted.copy(place & painted.rect())), ui::ReadableContrast);
    }
}

// With WS_SCREENSHOT_DIR set, saves the picture there as NAME-WxH.png.
inline void saveScreenshot(const QPixmap& picture, const QString& name)
{
    const QString folder = qEnvironmentVariable("WS_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    const QString file = QDir(folder).filePath(
        QStringLiteral("%1-%2x%3.png").arg(name).arg(picture.width()).arg(picture.height()));
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
}

} // namespace ws::station::testing
