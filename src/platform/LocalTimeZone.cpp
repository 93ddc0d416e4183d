#include "platform/LocalTimeZone.h"

#include <QtGlobal>

namespace ws::platform {

void LocalTimeZone::readOnce()
{
    // The leading colon names the zone file, which the C library reads once and then keeps.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

} // namespace ws::platform
