#include "ui/ThreadedCallRunner.h"

#include "ui/DatabaseWaitPanel.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QSemaphore>
#include <QTimer>

#include <algorithm>

namespace ws::ui {

ThreadedCallRunner::ThreadedCallRunner(core::Session& session, const Palette& colours, int panelDelayMs)
    : session(session)
    , colours(colours)
    , panelDelayMs(panelDelayMs)
{
    // One thread for every attempt: a thread started and joined per call cost more than a quick
    // call itself.
    worker.setMaxThreadCount(1);
    worker.setExpiryTimeout(-1);
}

bool ThreadedCallRunner::run(const std::function<void()>& work, int attempt, int attempts,
                             const std::function<void()>& cancel)
{
    bool finished = false;
    QEventLoop loop;
    QSemaphore done;
    worker.start([&] {
        work();
        // Said in the caller's thread, as its loop's own event: a loop left for the panel's delay
        // cannot lose it. (Dropped unread when the caller took a quick answer.)
        QMetaObject::invokeMethod(&loop, [&] {
            finished = true;
            loop.quit();
        }, Qt::QueuedConnection);
        done.release();
    });
    // A quick answer (most are) is taken without turning the event loop: the screen misses no
    // frame, and nothing else runs in the middle of the caller's work.
    const bool quick = done.tryAcquire(1, std::min(panelDelayMs, QuietMs));
    bool cancelled = false;
    if (!quick) {
        QTimer delay;
        delay.setSingleShot(true);
        connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
        panelTimer = &delay;
        qApp->installEventFilter(this);
        // Touches made before the panel is up wait in the queue; once it is up, it takes them.
        delay.start(std::max(0, panelDelayMs - QuietMs));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        delay.stop();
        if (!finished) {
            DatabaseWaitPanel panel(session, colours, attempt, attempts, cancel, QApplication::activeWindow());
            panel.setWindowModality(Qt::ApplicationModal);
            panel.show();
            loop.exec();
            cancelled = panel.cancelled();
        }
        qApp->removeEventFilter(this);
        panelTimer = nullptr;
        // An application quitting ends every loop; the attempt still finishes before the call
        // returns.
        done.acquire();
    }
    return !cancelled;
}

bool ThreadedCallRunner::eventFilter(QObject* watched, QEvent* event)
{
    // Held, not lost: a timer whose tick is dropped is still running and ticks again later.
    if (event->type() == QEvent::Timer && watched != panelTimer)
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace ws::ui
