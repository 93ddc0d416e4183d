/*
 * Counts open connections, overall and by address, under one mutex. `take` checks the address's
 * limit first, then the reserved quarter.
 */
#include "tds/ConnectionPlaces.h"

#include <QMutexLocker>

namespace ws::tds {

ConnectionPlaces::ConnectionPlaces(int places, int perAddress)
    : total(places)
    , addressLimit(perAddress)
{
}

ConnectionPlaces::Answer ConnectionPlaces::take(const QString& address)
{
    const QMutexLocker locker(&mutex);
    if (byAddress.value(address) >= addressLimit)
        return AddressFull;
    // Addresses that have not logged in get `total - total / 4` places, so 15 of 20.
    const int limit = known.contains(address) ? total : total - total / 4;
    // `ServerFull` when every place is taken; otherwise the remaining places are held for known
    // addresses.
    if (open >= limit)
        return open >= total ? ServerFull : KeptForKnown;
    ++open;
    ++byAddress[address];
    return Taken;
}

void ConnectionPlaces::giveBack(const QString& address)
{
    const QMutexLocker locker(&mutex);
    // Each call must follow a `Taken` for the same address. An address's entry is removed at zero,
    // so the map holds only addresses with open places.
    --open;
    if (--byAddress[address] <= 0)
        byAddress.remove(address);
}

void ConnectionPlaces::loggedIn(const QString& address)
{
    const QMutexLocker locker(&mutex);
    known.insert(address);
}

} // namespace ws::tds
