#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

namespace ws::tds {

// The server's connection places, shared by the sessions' threads: at most so many clients at
// once and at most so many from one address, and the last quarter of the places kept for
// addresses that have logged in before, so that strangers cannot take them all from the
// stations.
class ConnectionPlaces {
public:
    enum Answer { Taken, ServerFull, KeptForKnown, AddressFull };

    ConnectionPlaces(int places, int perAddress);

    // A place for a client from this address, or why there is none.
    Answer take(const QString& address);
    void giveBack(const QString& address);
    void loggedIn(const QString& address);

    int places() const { return total; }
    int perAddress() const { return addressLimit; }

private:
    const int total;
    const int addressLimit;
    QMutex mutex;
    int open = 0;
    QHash<QString, int> byAddress; // places taken by each address
    QSet<QString> known;           // addresses that have logged in
};

} // namespace ws::tds
