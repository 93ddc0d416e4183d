#include "ui/ThreadedCallRunner.h"

#include "ui/DatabaseWaitPanel.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

namespace ws::ui {

ThreadedCallRunner::ThreadedCallRunner(core::Session& session, const Palette& colours, int panelDelayMs)
    : session(session)
    , colours(colours)
    , panelDelayMs(panelDelayMs)
{
}

bool ThreadedCallRunner::run(const std::function<void()>& work, int attempt, int attempts,
                             const std::function<void()>& cancel)
{
    QEventLoop loop;
    bool finished = false;
    std::unique_ptr<QThread> worker(QThread::create(work));
    connect(worker.get(), &QThread::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer delay;
    delay.setSingleShot(true);
    connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);

    panelTimer = &delay;
    qApp->installEventFilter(this);
    worker->start();
    // Touches made before the panel is up wait in the queue; once it is up, it takes them.
    delay.start(panelDelayMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    delay.stop();
    bool cancelled = false;
    if (!finished) {
        DatabaseWaitPanel panel(session, colours, attempt, attempts, cancel, QApplication::activeWindow());
        panel.setWindowModality(Qt::ApplicationModal);
        panel.show();
        loop.exec();
        cancelled = panel.cancelled();
    }
    // An application quitting ends every loop; the attempt still finishes before the call returns.
    worker->wait();
    qApp->removeEventFilter(this);
    panelTimer = nullptr;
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
