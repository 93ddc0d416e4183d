#pragma once

#include "overview/Overview.h"

#include <QHostAddress>
#include <QStringList>

namespace ws::overview {

// The command line of ws-overview.
class OverviewOptions {
public:
    static const QString Usage;

    // False, with a plain message in error(), for a command line that cannot be used.
    bool parse(const QStringList& arguments);
    QString error() const { return errorText; }
    bool helpRequested() const { return help; }

    QString siteFile;          // "" when none is named
    QStringList journalFolders; // as named; empty for the site's own journal folder
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 8080;
    Overview::Settings settings;

private:
    QString errorText;
    bool help = false;
};

} // namespace ws::overview
