#pragma once

#include <QString>

namespace ws::support {

// A tmpfs of a few kilobytes mounted over a folder, for writes that meet a full disk. Mounting
// needs the right to (the superuser); mounted() tells whether it is there. It is unmounted when
// the object goes.
class SmallTmpfs {
public:
    explicit SmallTmpfs(const QString& folder, int kilobytes = 64);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return isMounted; }
    // Takes every free byte with the file "filler"; true when the file system is then full.
    bool fill();
    // Gives the space back.
    bool makeRoom();

private:
    QString folder;
    bool isMounted = false;
};

} // namespace ws::support
