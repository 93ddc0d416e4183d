#pragma once

#include <QString>

namespace ws::balancesim {

// A symbolic link to the simulator's device, e.g. a fixed name the station's settings can point
// at. A link left behind by an earlier run is replaced; any other file is not. The link is removed
// again on destruction, if it still points at this simulator's device.
class SymlinkGuard {
public:
    SymlinkGuard() = default;
    ~SymlinkGuard();
    SymlinkGuard(const SymlinkGuard&) = delete;
    SymlinkGuard& operator=(const SymlinkGuard&) = delete;

    bool create(const QString& linkPath, const QString& target, QString* error);
    void remove();

private:
    QString link;
    QString target;
};

} // namespace ws::balancesim
