/*
 * Produces the operator's view by painting each visible top-level window's own rendering onto a
 * black image, not by reading the screen. An application-wide event filter records in raised the
 * order in which windows are shown or activated. visibleWindows sorts the windows by layer and
 * then by that order. take paints them lowest first, so later windows cover earlier ones, and save
 * writes the result as a PNG.
 */
#include "script/ScriptScreenshot.h"

#include <QApplication>
#include <QEvent>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ws::script {

ScriptScreenshot::ScriptScreenshot(QObject* parent)
    : QObject(parent)
{
    // Installed on the application, so Show and WindowActivate events of every window pass through
    // eventFilter, including windows created later.
    qApp->installEventFilter(this);
}

bool ScriptScreenshot::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::WindowActivate) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow()) {
            // Moving the window to the end keeps one entry per window; removeAll(nullptr) drops
            // entries whose window was destroyed and whose QPointer has therefore reset.
            raised.removeAll(widget);
            raised.removeAll(nullptr);
            raised.append(widget);
        }
    }
    // The event is only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

QList<QWidget*> ScriptScreenshot::visibleWindows() const
{
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    windows.removeIf([](const QWidget* window) { return !window->isVisible(); });
    const QWidget* topDialog = QApplication::activeModalWidget();
    const auto layer = [topDialog](const QWidget* window) {
        // Active modal dialog 3, other modal windows 2, windows with a parent 1, the rest 0; a
        // form at layer 0 therefore lies below a dialog it owns.
        return window == topDialog ? 3 : window->isModal() ? 2 : window->parentWidget() ? 1 : 0;
    };
    // A window not seen coming up (shown before this object existed) lies below those seen.
    const auto height = [this](QWidget* window) { return raised.indexOf(window); };
    // Sorted ascending by (layer, index in raised). An unseen window has index -1, and the stable
    // sort keeps ties among unseen windows in topLevelWidgets order.
    std::stable_sort(windows.begin(), windows.end(), [&](QWidget* a, QWidget* b) {
        return std::pair(layer(a), height(a)) < std::pair(layer(b), height(b));
    });
    return windows;
}

QImage ScriptScreenshot::take(const QRect& area) const
{
    const QRect shown = area.isEmpty() ? QGuiApplication::primaryScreen()->geometry() : area;
    QImage image(shown.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (QWidget* window : visibleWindows())
        painter.drawPixmap(window->geometry().topLeft() - shown.topLeft(), window->grab());
    return image;
}

bool ScriptScreenshot::save(const QString& path, const QRect& area, QString* error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(take(area))) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
        // Discards the temporary file, so a file already at path stays as it was.
        file.cancelWriting();
        return false;
    }
    // The target is replaced only here, after the whole image has been written.
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace ws::script
