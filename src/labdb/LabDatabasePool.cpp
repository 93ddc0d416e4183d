/*
 * Hands out one shared LabDatabase per absolute file path and reuses it while the file keeps the
 * same device and inode. When the path is missing, is not a regular file, or now holds another
 * file, the old entry is dropped and the file is refused or opened afresh. Whatever clock the pool
 * holds is handed to each database as it opens and to all of them when it changes.
 */
#include "labdb/LabDatabasePool.h"

#include "labdb/LabDatabase.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace ws::labdb {

std::shared_ptr<LabDatabase> LabDatabasePool::acquire(const QString& path, QString* reason)
{
    // Keying on the absolute path lets different spellings of one file share an entry.
    const QString key = QFileInfo(path).absoluteFilePath();
    const QString identity = fileIdentity(key);
    if (identity.isEmpty()) {
        open.remove(key);
        if (reason)
            *reason = QStringLiteral("Cannot open the laboratory database \"%1\": the file does not exist.").arg(path);
        return nullptr;
    }
    const auto it = open.constFind(key);
    // A file put in place of the old one under the same path has another device:inode pair, so it
    // fails this test and is opened anew.
    if (it != open.constEnd() && it->identity == identity)
        return it->database;
    std::shared_ptr<LabDatabase> database = LabDatabase::open(key, reason);
    if (!database) {
        open.remove(key);
        return nullptr;
    }
    if (clock)
        database->setClock(clock);
    open.insert(key, Entry{database, identity});
    return database;
}

void LabDatabasePool::setClock(std::shared_ptr<const platform::Clock> newClock)
{
    clock = std::move(newClock);
    for (Entry& entry : open)
        entry.database->setClock(clock);
}

QString LabDatabasePool::fileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return QStringLiteral("%1:%2").arg(qulonglong(info.st_dev)).arg(qulonglong(info.st_ino));
}

} // namespace ws::labdb
