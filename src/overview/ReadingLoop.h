#pragma once

#include <functional>

class QThread;
class QTimer;

namespace ws::overview {

// A job run on a thread of its own: once at once, then every interval after the end of the last
// run. A slow or silent database then holds up only its own reading, never the page.
class ReadingLoop {
public:
    // How long the end waits for a run in progress (a database statement may take its whole
    // time-out).
    static constexpr unsigned long StopWaitMs = 3000;

    ReadingLoop(std::function<void()> job, int intervalMs);
    ~ReadingLoop();
    ReadingLoop(const ReadingLoop&) = delete;
    ReadingLoop& operator=(const ReadingLoop&) = delete;

    // Ends the loop after the run in progress; false when that run still goes on after waitMs.
    bool stop(unsigned long waitMs);

private:
    QThread* thread;
    QTimer* timer; // lives on the thread
};

} // namespace ws::overview
