/*
 * Mounts a tmpfs of the given size over a folder with the mount system call, so writes there meet
 * a full file system; the destructor unmounts it only if the mount succeeded. fill takes all free
 * space with one file written page by page, and makeRoom deletes that file.
 */
#include "support/SmallTmpfs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/mount.h>

namespace ws::support {

SmallTmpfs::SmallTmpfs(const QString& folder, int kilobytes)
    : folder(folder)
{
    // With the default of 64 the options read "size=64k".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    isMounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallTmpfs::~SmallTmpfs()
{
    if (isMounted)
        ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

bool SmallTmpfs::fill()
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    // Unbuffered so each write reaches the file system and a short write shows at once rather than
    // at a later flush.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray page(4096, '\0');
    // The loop ends at the first write that stores fewer than 4096 bytes or fails.
    while (filler.write(page) == page.size()) {
    }
    // Not even one more byte fits.
    return filler.write("x", 1) != 1;
}

bool SmallTmpfs::makeRoom()
{
    return QFile::remove(QDir(folder).filePath(QStringLiteral("filler")));
}

} // namespace ws::support
