#pragma once

#include "platform/BrowserLauncher.h"

namespace ws::platform {

// Starts the browser as a detached process, straight from the program path and its arguments;
// no shell reads the address, so nothing in it can run as a command.
class ProcessBrowserLauncher : public BrowserLauncher {
public:
    bool start(const QString& program, const QStringList& arguments) override;
};

} // namespace ws::platform
