#pragma once

#include "ui/TouchLabel.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace ws::station::testing {

// A caption the operator can read: at least this many points, and all of it inside its label.
inline void expectCaptionFits(const QLabel* label, int smallestPoints = 12)
{
    EXPECT_GE(label->font().pointSize(), smallestPoints);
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
