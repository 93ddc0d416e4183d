#include "script/ScriptInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ws::script {

namespace {

// Qt's key codes for printable ASCII are the characters themselves, letters in upper case.
int keyFor(char32_t code)
{
    if (code >= 0x20 && code < 0x7f)
        return QChar(code).toUpper().unicode();
    return Qt::Key_unknown;
}

const QWidget* owner(const QWidget* window)
{
    return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

} // namespace

QWidget* ScriptInput::blockingDialog(const QWidget* control)
{
    QWidget* modal = QApplication::activeModalWidget();
    // A window the modal dialog owns (directly or further down) is not blocked by it.
    for (const QWidget* window = control->window(); window && modal; window = owner(window)) {
        if (window == modal)
            return nullptr;
    }
    return modal;
}

bool ScriptInput::click(QWidget* control)
{
    QWidget* form = control->window();
    const QPointer<QWindow> window = form->windowHandle();
    if (!window)
        return false;
    const QPointF centre = QRectF(control->rect()).center();
    const QPointF local = control->mapTo(form, centre);
    const QPointF global = control->mapToGlobal(centre);
    // A mouse event shares its point with the pointing device until it is delivered, so each one is
    // made just before it is sent.
    QMetaObject::invokeMethod(
        window,
        [window, local, global] {
            QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(window, &press);
            if (!window)
                return;
            QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(window, &release);
        },
        Qt::QueuedConnection);
    return true;
}

void ScriptInput::type(QWidget* box, const QString& text)
{
    for (const char32_t code : text.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        const int key = keyFor(code);
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, character));
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, character));
    }
}

} // namespace ws::script
