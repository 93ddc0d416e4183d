#pragma once

#include <QString>

namespace ws::platform {

// The folder that holds "Software.ini", the site file and the pictures: the executable's own
// folder, unless a home folder is named (as the demo does with --home).
class ProgramFolder {
public:
    explicit ProgramFolder(const QString& home = QString());

    QString path() const;
    QString filePath(const QString& name) const;
    bool exists() const;

private:
    QString folder;
};

} // namespace ws::platform
