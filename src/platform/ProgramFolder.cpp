/*
 * Settles the program folder once, from the given home or the executable's folder, and builds file
 * paths inside it.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace ws::platform {

ProgramFolder::ProgramFolder(const QString& home)
    : folder(home.isEmpty() ? QCoreApplication::applicationDirPath()
                            : QDir::cleanPath(QDir(home).absolutePath()))
{
}

QString ProgramFolder::path() const
{
    return folder;
}

QString ProgramFolder::filePath(const QString& name) const
{
    return QDir(folder).filePath(name);
}

bool ProgramFolder::exists() const
{
    return QDir(folder).exists();
}

} // namespace ws::platform
