/*
 * Builds a picture of the primary screen by drawing each visible top-level window's own rendering
 * at its place, ordered so that dialogs land above forms, and writes it as a PNG through a save
 * file. `save` calls `take`, so every save draws a fresh picture of the windows as they are at
 * that moment.
 */
#include "station/ScriptScreenshot.h"

#include <QApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ws::station {

QImage ScriptScreenshot::take()
{
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    QImage image(area.size(), QImage::Format_RGB32);
    // Parts of the screen that no window covers stay black.
    image.fill(Qt::black);

    QList<QWidget*> windows = QApplication::topLevelWidgets();
    windows.removeIf([](const QWidget* window) { return !window->isVisible(); });
    const QWidget* topDialog = QApplication::activeModalWidget();
    // A window owned by a form (such as the wait for a stable weight) stays above the forms.
    const auto layer = [topDialog](const QWidget* window) {
        // Layers: the active modal widget 3, any other modal window 2, a window with a parent 1,
        // any other 0. The stable sort keeps Qt's own order within a layer.
        return window == topDialog ? 3 : window->isModal() ? 2 : window->parentWidget() ? 1 : 0;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&layer](const QWidget* a, const QWidget* b) { return layer(a) < layer(b); });

    QPainter painter(&image);
    for (QWidget* window : windows)
        painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    return image;
}

bool ScriptScreenshot::save(const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(take())) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
        // Dropping the temporary file leaves any file already at `path` as it was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace ws::station
