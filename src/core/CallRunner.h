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
    // has finished. attempt counts from 1 up to attempts.
    virtual void run(const std::function<void()>& work, int attempt, int attempts) = 0;
};

} // namespace ws::core
