#include "LookChecks.h"
#include "support/VirtualDisplay.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The station on a bare X server (Xvfb, no window manager), with a site file that names no
// database: the message it gives before anything else is drawn where the operator sees it, in
// colours that read, and an operator script answers it; the station then goes on and ends as the
// script asks.
TEST(StartUpMessage, DrawnOnABareXServerAndAnsweredByAScript)
{
    const QSize screen(1280, 1024);
    VirtualDisplay display(screen);
    QString reason;
    ASSERT_TRUE(display.start(&reason)) << reason.toStdString();

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const auto write = [&home](const QString& name, const QByteArray& text) {
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("Software.ini"), "[instrument]\r\nID=BAL01\r\n[communication]\r\nport=1\r\n");
    write(QStringLiteral("site.ini"), "[database]\nfallback_folder=" + home.path().toUtf8() + "\n");
    const QString shot = home.filePath(QStringLiteral("message.png"));
    write(QStringLiteral("answer.script"), "wait-until lbl_Message \"No database connection is set\"\n"
                                           "screenshot " + shot.toUtf8() + "\n"
                                           "click lbl_ok\n"
                                           "quit\n");

    QProcess station;
    station.setProcessEnvironment(display.environment());
    station.start(QStringLiteral(WS_WEIGHSTATION), {QStringLiteral("--home"), home.path(), QStringLiteral("--script"),
                                                   home.filePath(QStringLiteral("answer.script"))});
    const bool ended = station.waitForFinished(60000);
    if (!ended)
        station.kill();
    ASSERT_TRUE(ended) << "the station waited on its message for ever";
    EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(station.exitCode(), 0) << station.readAllStandardError().toStdString();

    // The middle of the screen, where the message stands: its words on its panel, legible.
    const QImage picture(shot);
    ASSERT_EQ(picture.size(), screen);
    QRect middle(QPoint(), QSize(screen.width() / 3, screen.height() / 10));
    middle.moveCenter(picture.rect().center());
    const QImage message = picture.copy(middle);
    QSet<QRgb> colours;
    for (int y = 0; y < message.height(); ++y)
        for (int x = 0; x < message.width(); ++x)
            colours.insert(message.pixel(x, y));
    EXPECT_GT(colours.size(), 2) << "nothing drawn where the message stands";
    EXPECT_GE(ws::station::testing::paintedContrast(message), ws::ui::ReadableContrast);
    ws::station::testing::saveScreenshot(QPixmap::fromImage(picture), QStringLiteral("start-up-message"));
}

} // namespace
