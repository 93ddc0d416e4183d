#include "overview/JournalFolders.h"

#include "journal/Journal.h"

#include <QDir>
#include <QFileInfo>

#include <set>

namespace ws::overview {

namespace {

// Why a folder cannot be listed, or "".
QString folderFault(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("The journal folder %1 does not exist.").arg(folder);
    if (!info.isDir())
        return QStringLiteral("The journal folder %1 is not a folder.").arg(folder);
    if (!info.isReadable() || !info.isExecutable())
        return QStringLiteral("The journal folder %1 cannot be read: permission denied.").arg(folder);
    return QString();
}

} // namespace

JournalFolders::JournalFolders(const QStringList& folders)
    : roots(folders)
{
}

QStringList JournalFolders::journalFiles(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    // A link whose file is gone is listed too: the page says it cannot be read.
    for (const QString& name : dir.entryList({QStringLiteral("journal-*.jsonl")}, QDir::Files | QDir::System, QDir::Name)) {
        const QDate day = QDate::fromString(name.mid(8, 10), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid() && name == journal::Journal::fileName(day))
            files.append(dir.filePath(name));
    }
    return files;
}

JournalFolders::Reading JournalFolders::read(const QDateTime& now)
{
    Reading reading;
    reading.readAt = now;
    std::set<QString> used;
    std::set<QString> seen;
    for (const QString& root : roots) {
        const QString fault = folderFault(root);
        if (!fault.isEmpty()) {
            reading.problems.append(fault);
            continue;
        }
        QStringList folders{QDir(root).absolutePath()};
        const QDir dir(root);
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            folders.append(dir.absoluteFilePath(name));
        for (const QString& folder : folders) {
            // A folder named twice, or inside another one named, is one station.
            if (!seen.insert(QFileInfo(folder).canonicalFilePath()).second)
                continue;
            const QString subFault = folderFault(folder);
            if (!subFault.isEmpty()) {
                reading.problems.append(subFault);
                continue;
            }
            const QStringList files = journalFiles(folder);
            if (files.isEmpty())
                continue;
            readStation(folder, files, now.date(), reading);
            used.insert(reading.stations.last().file);
        }
    }
    // Days gone by and folders gone are not followed any more.
    std::erase_if(followers, [&used](const auto& entry) { return !used.contains(entry.first); });
    return reading;
}

void JournalFolders::readStation(const QString& folder, const QStringList& files, const QDate& day,
                                 Reading& reading)
{
    const QString todays = QDir(folder).filePath(journal::Journal::fileName(day));
    QString file = files.contains(todays) ? todays : QString();
    // Without a journal of the day, the latest one before it tells when the station was last heard.
    for (auto it = files.crbegin(); file.isEmpty() && it != files.crend(); ++it) {
        if (*it < todays)
            file = *it;
    }
    if (file.isEmpty())
        file = files.last();
    std::unique_ptr<JournalFollower>& follower = followers[file];
    if (!follower)
        follower = std::make_unique<JournalFollower>(file);
    follower->follow();
    reading.stations.append({folder, file, file == todays, follower->day(), follower->problem(), follower->broken()});
}

} // namespace ws::overview
