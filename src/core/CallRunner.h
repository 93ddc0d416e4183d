#pragma once

#include <functional>

namespace ws::core {

// Where the connection work of one database attempt runs. Without a runner it runs on the
// caller's thread, which it blocks (tools and tests); the station's screen installs one that runs
// it on a worker thread and keeps the screen painted while it waits.
class CallRunner {
public:
    virtual ~CallRunner() = default;

    // Runs work (open the connection, send the command, read the whole answer) and returns once it
    // has finished. attempt counts from 1 up to attempts. From the second attempt on the operator
    // may stop waiting: cancel is then called on this thread, while work still runs, to ask it to
    // stop, and the answer is false once it has. True when the work ran to its end unasked.
    virtual bool run(const std::function<void()>& work, int attempt, int attempts,
                     const std::function<void()>& cancel) = 0;
};

} // namespace ws::core
