#pragma once

#include "platform/BrowserLauncher.h"

#include <QList>

namespace ws::support {

// A browser launcher that starts nothing: it records every program and argument list it was
// given and answers whether the start "worked" as the test says.
class RecordingBrowser : public platform::BrowserLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };

    bool start(const QString& program, const QStringList& arguments) override
    {
        starts.append({program, arguments});
        return startsWork;
    }

    bool startsWork = true;
    QList<Start> starts;
};

} // namespace ws::support
