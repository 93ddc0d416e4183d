#pragma once

#include <QString>

namespace ws::overview {

// The one command IT runs to free a rack that a station holds: on the embedded laboratory the
// database tool's release, at a site the station's own give-back statement run in the holder's
// name.
class RackRelease {
public:
    // embeddedPath: the embedded laboratory's file, or "" for a site's database. Empty when the
    // command cannot be made (a site's rack whose id or holder is not known).
    static QString command(const QString& embeddedPath, const QString& rackId, const QString& rack,
                           const QString& holder, const QString& station);

private:
    // The statement a station holding the rack sends to give it back.
    static QString giveBack(const QString& rackId, const QString& holder, const QString& station);
    static QString shellQuoted(const QString& text);
};

} // namespace ws::overview
