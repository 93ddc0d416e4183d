#pragma once

#include <QString>

namespace ws::support {

// What the operator is shown when a command's last attempt timed out.
inline const QString TimeoutAlert = QStringLiteral("Error[-2147217871]\r\n\r\nQuery timeout expired\r\n\r\n\r\n");

} // namespace ws::support
