#pragma once

namespace ws::tds {

// What the server allows its clients, set by the serve command's options.
struct ServerLimits {
    // Clients served at once; one more is told so and turned away.
    int maxConnections = 256;
    // A connection that has not logged in by then is closed, so that silent or slow
    // connections cannot hold the places of the stations.
    int loginTimeoutSeconds = 10;
    // A statement still running after this ends with an error; the connection goes on.
    int statementTimeoutSeconds = 60;
    // A client that takes none of an answer for this long is dropped.
    int writeTimeoutSeconds = 30;
};

} // namespace ws::tds
