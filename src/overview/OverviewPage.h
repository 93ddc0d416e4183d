#pragma once

#include "overview/Overview.h"

#include <QString>

namespace ws::overview {

// The overview as one HTML page for a browser on an office PC or a wall screen: large type,
// every state in words on a tinted ground (contrast at least 4.5:1), reloaded by the browser
// every refresh. Every text that comes from a journal or the database is escaped.
class OverviewPage {
public:
    // The address of a station's verification report.
    static QString reportLink(const QString& folder);

    static QString html(const Overview& overview);

private:
    static QString header(const Overview& overview);
    static QString problems(const Overview& overview);
    static QString stations(const Overview& overview);
    static QString waiting(const Overview& overview);
    static QString holds(const Overview& overview);
    static QString batches(const Overview& overview);
    static QString throughput(const Overview& overview);
};

} // namespace ws::overview
