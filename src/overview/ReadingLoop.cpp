#include "overview/ReadingLoop.h"

#include <QThread>
#include <QTimer>

namespace ws::overview {

namespace {

// How long the end of the program waits for a run in progress (a database statement may take
// its full time-out); a thread still running then is left to the end of the process.
constexpr unsigned long StopWaitMs = 3000;

} // namespace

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

ReadingLoop::~ReadingLoop()
{
    thread->quit();
    if (thread->wait(StopWaitMs))
        delete thread;
}

} // namespace ws::overview
