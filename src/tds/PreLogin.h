#pragma once

#include <QByteArray>

namespace ws::tds {

// The server's answer to a client's pre-login: its version, and that it does not encrypt, so
// the client knows before it sends its login.
class PreLogin {
public:
    static QByteArray answer();
};

} // namespace ws::tds
