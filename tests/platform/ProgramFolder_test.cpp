/*
 * Checks that a ProgramFolder built without a home resolves to the running executable's folder. It
 * also checks that a given home is made absolute, with ".." parts removed, that file names are
 * joined under it, and that exists() reports what is actually on disk.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ws::platform::ProgramFolder;

TEST(ProgramFolder, IsTheExecutablesFolderWithoutHome)
{
    const ProgramFolder folder;
    EXPECT_EQ(folder.path(), QCoreApplication::applicationDirPath());
    EXPECT_TRUE(folder.exists());
    EXPECT_EQ(folder.filePath(QStringLiteral("Software.ini")),
              QCoreApplication::applicationDirPath() + QStringLiteral("/Software.ini"));
}

TEST(ProgramFolder, HomeIsMadeAbsoluteAndClean)
{
    QTemporaryDir dir;
    // The trailing "/sub/../" must collapse back to the temporary folder itself, while a relative
    // home such as "demo-home" is resolved against the current working directory.
    const ProgramFolder folder(dir.path() + QStringLiteral("/sub/../"));
    EXPECT_EQ(folder.path(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(folder.filePath(QStringLiteral("site.ini")), dir.path() + QStringLiteral("/site.ini"));

    const ProgramFolder relative(QStringLiteral("demo-home"));
    EXPECT_EQ(relative.path(), QDir::current().absoluteFilePath(QStringLiteral("demo-home")));
    EXPECT_FALSE(ProgramFolder(dir.filePath(QStringLiteral("missing"))).exists());
}
