#pragma once

namespace ws::platform {

// The computer's time zone, read once per run. Without TZ in the environment the C library looks
// at /etc/localtime again (a file system call) for every date-time it turns into local time, and
// the list of waiting racks turns one received time into local time per rack at each NEXT.
class LocalTimeZone {
public:
    // Sets TZ to the computer's zone file when it is not set. It changes the environment, so it is
    // called at the start of main(), before any thread runs. A change of the zone takes effect at
    // the next start.
    static void readOnce();
};

} // namespace ws::platform
