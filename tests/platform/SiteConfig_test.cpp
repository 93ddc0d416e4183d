/*
 * Tests that SiteConfig::load reads the site INI file into its accessors and returns each value
 * exactly, including blanks, commas and quoted text. A missing or unreadable file is reported
 * through error() without the file being created. Each load replaces the values of the previous
 * one. serialDevice expands the balance template for a given port number. Every test writes its
 * own file into a fresh QTemporaryDir under SiteConfig::FileName through writeSite.
 */
#include "platform/SiteConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ws::platform::SiteConfig;

namespace {

// The returned path is the one handed to load(), so the expected error messages can be built from
// the same string.
QString writeSite(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(SiteConfig::FileName);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

} // namespace

TEST(SiteConfig, ReadsEveryValueWithItsBlanks)
{
    QTemporaryDir dir;
    SiteConfig site;
    // The values contain spaces, commas, semicolons, a URL port and a trailing slash, so each must
    // come back unchanged, with only the double quotes around connection removed.
    ASSERT_TRUE(site.load(writeSite(dir, "[database]\n"
                                         "connection=\"DSN=lab;UID=ws;PWD=p,w d;QuotedID=No\"\n"
                                         "fallback_folder=/var/lib/weigh station\n"
                                         "[documents]\n"
                                         "server=http://docs.lab.example:8080\n"
                                         "browser=/usr/bin/firefox\n"
                                         "[export]\n"
                                         "tbn_share=/mnt/lab/tbn export\n"
                                         "[balance]\n"
                                         "serial_device=/dev/ttyUSB{n-1}\n"
                                         "[debug]\n"
                                         "picture_folder=/home/dev/images/\n"
                                         "[journal]\n"
                                         "folder=/var/lib/weigh station/journal\n")));
    EXPECT_EQ(site.error(), QString());
    EXPECT_EQ(site.connectString(), QStringLiteral("DSN=lab;UID=ws;PWD=p,w d;QuotedID=No"));
    EXPECT_EQ(site.fallbackDatabaseFolder(), QStringLiteral("/var/lib/weigh station"));
    EXPECT_EQ(site.documentServer(), QStringLiteral("http://docs.lab.example:8080"));
    EXPECT_EQ(site.browser(), QStringLiteral("/usr/bin/firefox"));
    EXPECT_EQ(site.tbnExportShare(), QStringLiteral("/mnt/lab/tbn export"));
    EXPECT_EQ(site.serialDeviceTemplate(), QStringLiteral("/dev/ttyUSB{n-1}"));
    EXPECT_EQ(site.debugPictureFolder(), QStringLiteral("/home/dev/images/"));
    EXPECT_EQ(site.journalFolder(), QStringLiteral("/var/lib/weigh station/journal"));
}

TEST(SiteConfig, UnquotedCommasAreKept)
{
    QTemporaryDir dir;
    SiteConfig site;
    // A comma-laden value without quotes must come back as one string, not be split at its commas.
    ASSERT_TRUE(site.load(writeSite(dir, "[database]\nconnection=Driver=FreeTDS,Server=host,1433\n")));
    EXPECT_EQ(site.connectString(), QStringLiteral("Driver=FreeTDS,Server=host,1433"));
}

TEST(SiteConfig, MissingFileIsReportedAndNothingIsMadeUp)
{
    QTemporaryDir dir;
    SiteConfig site;
    const QString path = dir.filePath(SiteConfig::FileName);
    // Load fails on the absent file and the error names its path. Afterwards the connection string
    // and server stay empty, while the serial template falls back to DefaultSerialDevice. The last
    // check shows that load did not create the file.
    EXPECT_FALSE(site.load(path));
    EXPECT_EQ(site.error(), QStringLiteral("The site file %1 is missing: create it with the site's database connection "
                                   "and folders.").arg(path));
    EXPECT_EQ(site.connectString(), QString());
    EXPECT_EQ(site.documentServer(), QString());
    EXPECT_EQ(site.serialDeviceTemplate(), SiteConfig::DefaultSerialDevice);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SiteConfig, ReloadingForgetsTheEarlierFile)
{
    QTemporaryDir first;
    QTemporaryDir second;
    SiteConfig site;
    ASSERT_TRUE(site.load(writeSite(first, "[database]\nconnection=\"DSN=a;PWD=b\"\n")));
    // The second file has no database section, so an empty connect string afterwards shows that
    // load discards the first file's values instead of merging with them.
    ASSERT_TRUE(site.load(writeSite(second, "[documents]\nserver=http://x\n")));
    EXPECT_EQ(site.connectString(), QString());
    EXPECT_EQ(site.documentServer(), QStringLiteral("http://x"));
}

TEST(SiteConfig, UnreadableFileIsReported)
{
    QTemporaryDir dir;
    // A directory named like the site file exists but cannot be read as a file, which yields the
    // "cannot be read" error rather than "missing".
    ASSERT_TRUE(QDir(dir.path()).mkdir(SiteConfig::FileName));
    SiteConfig site;
    const QString path = dir.filePath(SiteConfig::FileName);
    EXPECT_FALSE(site.load(path));
    EXPECT_EQ(site.error(), QStringLiteral("The site file %1 cannot be read.").arg(path));
}

// One template case: the serial_device text written to the file, the port passed to
// serialDevice(), and the device name expected back.
struct DeviceCase {
    const char* pattern;
    int port;
    const char* device;
};

class SerialDevice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(SerialDevice, FollowsTheTemplate)
{
    QTemporaryDir dir;
    SiteConfig site;
    const QByteArray content = QByteArray("[balance]\nserial_device=") + GetParam().pattern + "\n";
    ASSERT_TRUE(site.load(writeSite(dir, content)));
    EXPECT_EQ(site.serialDevice(GetParam().port), QString::fromLatin1(GetParam().device));
}

// An empty template gives /dev/ttyS0 for port 1 and /dev/ttyS3 for port 4, behaving like {n-1}.
// {n} inserts the port itself, so port 12 gives /tmp/balance-12. A template without a placeholder
// is returned unchanged. Port 0, and port -1 even with a template, give an empty name.
INSTANTIATE_TEST_SUITE_P(Ports, SerialDevice,
                         ::testing::Values(DeviceCase{"", 1, "/dev/ttyS0"},
                                           DeviceCase{"", 4, "/dev/ttyS3"},
                                           DeviceCase{"/dev/ttyUSB{n-1}", 2, "/dev/ttyUSB1"},
                                           DeviceCase{"COM{n}", 3, "COM3"},
                                           DeviceCase{"/tmp/balance-{n}", 12, "/tmp/balance-12"},
                                           DeviceCase{"/dev/balance", 5, "/dev/balance"},
                                           DeviceCase{"", 0, ""},
                                           DeviceCase{"COM{n}", -1, ""}));
