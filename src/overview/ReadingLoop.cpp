#include "overview/ReadingLoop.h"

#include <QThread>
#include <QTimer>

namespace ws::overview {

ReadingLoop::ReadingLoop(std::function<void()> job, int intervalMs)
    : thread(new QThread)
    , timer(new QTimer)
{
    timer->setSingleShot(true);
    timer->setInterval(intervalMs);
    timer->moveToThread(thread);
    const auto run = [job = std::move(job), timer = timer] {
        job();
        timer->start();
    };
    QObject::connect(timer, &QTimer::timeout, timer, run);
    QObject::connect(thread, &QThread::started, timer, run);
    // The timer goes with its thread, which alone may stop it.
    QObject::connect(thread, &QThread::finished, timer, &QObject::deleteLater);
    thread->start();
}

bool ReadingLoop::stop(unsigned long waitMs)
{
    thread->quit();
    return thread->wait(waitMs);
}

ReadingLoop::~ReadingLoop()
{
    // A thread still in its run is left to the end of the process.
    if (stop(StopWaitMs))
        delete thread;
}

} // namespace ws::overview
