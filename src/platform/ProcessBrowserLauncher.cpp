/*
 * Starts the browser detached through QProcess and returns whether it could be started.
 */
#include "platform/ProcessBrowserLauncher.h"

#include <QProcess>

namespace ws::platform {

bool ProcessBrowserLauncher::start(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace ws::platform
