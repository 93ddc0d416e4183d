/*
 * Tests ProcessBrowserLauncher::start. It reports false for a program that does not exist and for
 * an empty program path. Otherwise it hands each argument to the program as it stands.
 */
#include "platform/ProcessBrowserLauncher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using ws::platform::ProcessBrowserLauncher;

TEST(ProcessBrowserLauncher, MissingProgramIsReportedAsNotStarted)
{
    QTemporaryDir dir;
    ProcessBrowserLauncher launcher;
    EXPECT_FALSE(launcher.start(dir.filePath(QStringLiteral("no-browser")), {QStringLiteral("http://docs/x.pdf")}));
    EXPECT_FALSE(launcher.start(QString(), {QStringLiteral("http://docs/x.pdf")}));
}

TEST(ProcessBrowserLauncher, AddressReachesTheProgramAsOneUntouchedArgument)
{
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("argument"));
    // The address holds a blank, a semicolon, a $(...) command, an ampersand and both kinds of
    // quote. If any shell parsed it, touch would create the file "ran".
    const QString address = QStringLiteral("http://docs/LWI/a b;$(touch %1)&'\"x.pdf").arg(dir.filePath("ran"));
    // A stand-in browser that writes its first argument to a file, then renames it when complete.
    const QStringList arguments = {QStringLiteral("-c"), QStringLiteral("printf %s \"$1\" > \"$0.part\" && mv \"$0.part\" \"$0\""),
                                   written, address};
    ProcessBrowserLauncher launcher;
    ASSERT_TRUE(launcher.start(QStringLiteral("/bin/sh"), arguments));

    // The check polls for up to 10 seconds, since the program runs apart from the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(written); }, 10'000));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), address);
    // The exact text arrived and "ran" was never created, so nothing in the address was run as a
    // command.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ran"))));
}
