/*
 * Creates a symbolic link to a device path and removes it when the guard is destroyed; anything at
 * the link path that is not a link is never replaced.
 */
#include "SymlinkGuard.h"

#include <QFile>
#include <QFileInfo>

namespace ws::balancesim {

SymlinkGuard::~SymlinkGuard()
{
    remove();
}

bool SymlinkGuard::create(const QString& linkPath, const QString& targetPath, QString* error)
{
    const QFileInfo existing(linkPath);
    if (existing.isSymLink()) {
        QFile::remove(linkPath);
    } else if (existing.exists()) {
        *error = QStringLiteral("%1 exists and is not a symbolic link; not replaced").arg(linkPath);
        return false;
    }
    if (!QFile::link(targetPath, linkPath)) {
        *error = QStringLiteral("cannot create the link %1").arg(linkPath);
        return false;
    }
    link = linkPath;
    target = targetPath;
    return true;
}

void SymlinkGuard::remove()
{
    if (link.isEmpty())
        return;
    // A link that now points elsewhere is left alone. link is cleared either way, so a second call
    // does nothing.
    if (QFileInfo(link).symLinkTarget() == target)
        QFile::remove(link);
    link.clear();
}

} // namespace ws::balancesim
