#pragma once

#include "overview/Overview.h"

#include <QJsonObject>

namespace ws::overview {

// The overview as JSON, for other tools: the same content as the page, times in ISO 8601 with
// their offset from UTC, a value not known as null.
class OverviewJson {
public:
    static QJsonObject document(const Overview& overview);
};

} // namespace ws::overview
