/*
 * Tests Read_INI by writing Software.ini into a temporary folder and reading one key from it. The
 * table shows the parsing rules. Section and key names match without regard to case, and blanks
 * around the equals sign are dropped. A header counts only when the bracket starts the line and
 * nothing follows the closing one. Any later bracketed line ends the section, and the first
 * matching key wins. The separate tests cover a missing file, which is created empty, a name with
 * backslashes, a read-only file, and places where no file can be read.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ws::platform::Read_INI;

namespace {

struct IniCase {
    const char* name;
    QByteArray content;
    const char* section;
    const char* key;
    const char* expected;
};

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const IniCase& c, std::ostream* os) { *os << c.name; }

class ReadIniCases : public ::testing::TestWithParam<IniCase> {};

TEST_P(ReadIniCases, FindsTheValue)
{
    const IniCase& c = GetParam();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Software.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    // The expected value is built with fromLatin1 like the file content, so each byte stands for
    // one character. That is what the single-byte case relies on.
    EXPECT_EQ(Read_INI(dir.path(), QStringLiteral("Software.ini"), QString::fromLatin1(c.section),
                       QString::fromLatin1(c.key)),
              QString::fromLatin1(c.expected));
}

// The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadIniCases,
    ::testing::Values(
        IniCase{"BlanksAroundEqualsAndMixedCaseHeader", "[Communication]\r\nPort = 3\r\n",
                "communication", "port", "3"},
        IniCase{"SectionAndKeyCaseInsensitive", "[instrument]\nid=TI005\n", "INSTRUMENT", "ID", "TI005"},
        IniCase{"ValueKeepsItsOwnLetterCase", "[instrument]\nID = Ti005x\n", "instrument", "id", "Ti005x"},
        IniCase{"BlankInsideAPathIsRemoved", "[paths]\nimages = C:\\Program Files\\ws\\\n", "paths",
                "images", "C:\\ProgramFiles\\ws\\"},
        IniCase{"KeyWithBlanks", "[weight tolerance]\n2 g = 0.001\n", "weight tolerance", "2 g", "0.001"},
        IniCase{"KeyOnlyInAnotherSection", "[instrument]\nport=3\n[communication]\nbaud=9600\n",
                "communication", "port", ""},
        IniCase{"FirstMatchWins", "[communication]\nport=3\nport=4\n", "communication", "port", "3"},
        IniCase{"HeaderWithTrailingBlankIsNotRecognised", "[communication] \nport=3\n", "communication",
                "port", ""},
        IniCase{"HeaderWithLeadingBlankIsNotRecognised", " [communication]\nport=3\n", "communication",
                "port", ""},
        IniCase{"NextHeaderEndsTheSection", "[communication]\nbaud=9600\n[other]\nport=3\n",
                "communication", "port", ""},
        IniCase{"AnyBracketEndsTheSection", "[communication]\nname=[x]\nport=3\n", "communication",
                "port", ""},
        IniCase{"SectionMayReopen", "[communication]\n[x]\n[communication]\nport=5\n", "communication",
                "port", "5"},
        IniCase{"KeyIsAWholeNameBeforeEquals", "[instrument]\nidx=1\nid=2\n", "instrument", "id", "2"},
        IniCase{"OnlyTheFirstEqualsSeparates", "[a]\nk = x=y\n", "a", "k", "x=y"},
        IniCase{"EmptyValue", "[a]\nk =\n", "a", "k", ""},
        IniCase{"CarriageReturnOnlyLines", "[a]\rk=1\r", "a", "k", "1"},
        IniCase{"SingleByteText", "[a]\nk=\xe9t\xe9\n", "a", "k", "\xe9t\xe9"},
        IniCase{"EmptyFile", "", "a", "k", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadIni, MissingFileIsCreatedEmptyAndYieldsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Software.ini"));
    // Each read of the absent file returns an empty string.
    for (const char* key : {"ID", "port", "2g"})
        EXPECT_EQ(Read_INI(dir.path(), QStringLiteral("Software.ini"), QStringLiteral("instrument"),
                           QString::fromLatin1(key)),
                  QString());
    ASSERT_TRUE(QFile::exists(path));
    // The first read left an empty file behind.
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(ReadIni, NameWithBackslashIsAppendedToTheFolderAsItStands)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("conf")));
    QFile file(dir.filePath(QStringLiteral("conf/Software.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[communication]\nport=2\n");
    file.close();
    // The leading backslash and inner backslash still reach the file in the conf subfolder.
    EXPECT_EQ(Read_INI(dir.path(), QStringLiteral("\\conf\\Software.ini"), QStringLiteral("communication"),
                       QStringLiteral("port")),
              QStringLiteral("2"));
}

TEST(ReadIni, ReadOnlyFileIsReadAndMadeWritable)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Software.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[communication]\nport=7\n");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner));
    EXPECT_EQ(Read_INI(dir.path(), QStringLiteral("Software.ini"), QStringLiteral("communication"),
                       QStringLiteral("port")),
              QStringLiteral("7"));
    // Reading the file also gives its owner write permission.
    EXPECT_TRUE(file.permissions() & QFileDevice::WriteOwner);
}

TEST(ReadIni, FileThatCannotBeCreatedOrReadYieldsNothing)
{
    QTemporaryDir dir;
    // A folder in place of the file, and a program folder that does not exist.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Software.ini")));
    EXPECT_EQ(Read_INI(dir.path(), QStringLiteral("Software.ini"), QStringLiteral("a"), QStringLiteral("k")),
              QString());
    const QString missing = dir.filePath(QStringLiteral("no/such/folder"));
    EXPECT_EQ(Read_INI(missing, QStringLiteral("Software.ini"), QStringLiteral("a"), QStringLiteral("k")),
              QString());
    // No folders are made for a program folder that does not exist, so no file appears there.
    EXPECT_FALSE(QFile::exists(missing + QStringLiteral("/Software.ini")));
}

} // namespace
