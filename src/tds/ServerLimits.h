#pragma once

namespace ws::tds {

// What the server allows its clients, set by the serve command's options.
struct ServerLimits {
    // Clients served at once; one more is told so and turned away. The last quarter of the
    // places is kept for addresses that have logged in before.
    int maxConnections = 256;
    // Clients from one address at once; one more is closed at once.
    int maxConnectionsPerAddress = 16;
    // A connection that has not logged in by then is closed, so that silent or slow
    // connections cannot hold the places of the stations. A message begun after login must
    // have arrived whole by then too.
    int loginTimeoutSeconds = 10;
    // A batch still running after this, from the moment it has arrived, ends with an error;
    // the connection goes on.
    int statementTimeoutSeconds = 60;
    // A client that takes none of an answer for this long is dropped.
    int writeTimeoutSeconds = 30;
    // A client's transaction left idle this long is rolled back and its connection closed.
    int idleTransactionTimeoutSeconds = 60;
    // The memory the server may take for its clients, in megabytes: half for what they send
    // and the reading of their batches, half for the database engine.
    int memoryBudgetMb = 256;
};

} // namespace ws::tds
