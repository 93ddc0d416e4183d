#include "ui/ButtonPicture.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace ws::ui;

namespace {

struct CaptionCase {
    const char* caption;
    QSize size;
};

} // namespace

// The weighing form's captions on its buttons at the sizes of 1280x1024 and 1920x1080 screens:
// each fits inside the rim, as large as the room allows.
TEST(ButtonPicture, CaptionsFitInsideTheRim)
{
    const CaptionCase cases[] = {
        {"Reset", {66, 66}}, {"Refresh", {66, 66}}, {"Batch", {66, 66}},       {"Save", {66, 66}},
        {"Tare", {72, 72}},  {"Refresh", {72, 72}}, {"KF Standard", {132, 66}},
    };
    for (const CaptionCase& c : cases) {
        const QString caption = QString::fromLatin1(c.caption);
        SCOPED_TRACE(c.caption);
        const QRect area = ButtonPicture::captionArea(c.size);
        QFont font = ButtonPicture::captionFont(c.size, caption);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        EXPECT_TRUE(area.contains(QFontMetrics(font).boundingRect(area, flags, caption)));
        EXPECT_LE(font.pixelSize(), c.size.height() / 3);
        font.setPixelSize(font.pixelSize() + 1);
        const bool largerFits = area.contains(QFontMetrics(font).boundingRect(area, flags, caption));
        EXPECT_TRUE(font.pixelSize() > c.size.height() / 3 || !largerFits);
    }
}
