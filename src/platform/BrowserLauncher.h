#pragma once

#include <QString>
#include <QStringList>

namespace ws::platform {

// Starts the web browser that shows a work instruction, as a separate program the station does
// not wait for. No shell stands between: the address reaches the browser as one argument.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // False when the program could not be started.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
};

} // namespace ws::platform
