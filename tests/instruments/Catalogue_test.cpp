/*
 * Checks the instrument catalogue's static lookups. These cover the result table suffix of each
 * test group, which groups are weighed and the check-standard id each gives at a time of day, and
 * which instrument serves a test group or an instrument code. They also cover the TBN titrator
 * list and the batch test groups. Each test walks a table of cases and streams the input after
 * every expectation, so a failure names the case that broke.
 */
#include "instruments/Catalogue.h"

#include <QTime>

#include <gtest/gtest.h>

using ws::instruments::Catalogue;
using ws::instruments::Instrument;

TEST(Catalogue, ResultTableFollowsTheTestGroup)
{
    // Lookup ignores case ("kf", "SPECGRAVITY") but does not trim, so " KF" with a leading space
    // gives an empty suffix, as an unknown group does. The suffix's own case is fixed per group:
    // "SpecGravity" keeps its capitals while the others are lower case.
    const std::pair<const char*, const char*> cases[] = {
        {"KF", "kf"}, {"kf", "kf"}, {"TAN Man", "tanman"}, {"TAN AUTO", "tanauto"}, {"TBN", "tbn"},
        {"SpecGravity", "SpecGravity"}, {"SPECGRAVITY", "SpecGravity"}, {"PrtCount", ""}, {"", ""},
        {" KF", ""}};
    for (const auto& [group, suffix] : cases)
        EXPECT_EQ(Catalogue::resultTable(QString::fromLatin1(group)), QString::fromLatin1(suffix)) << group;
}

TEST(Catalogue, CheckStandardIdsOfTheTestGroups)
{
    struct Case {
        const char* group;
        QTime time;
        const char* id; // "" when the group has no check standard
    };
    // Worked TAN ids: 08:00:05 is minute 480 and second 5, joined without padding as "4805";
    // midnight gives "00"; 23:59:59 is minute 1439 and second 59, so "143959".
    const Case cases[] = {
        {"KF", QTime(8, 0, 5), "STD5000"},
        {"TBN", QTime(23, 59, 59), "STDTBN"},
        // The TAN standard is named after the minute of the day and the second it is weighed at.
        {"TAN Auto", QTime(8, 0, 5), "PCS4805"},
        {"tan auto", QTime(0, 0, 0), "PCS00"},
        {"TAN AUTO", QTime(23, 59, 59), "PCS143959"},
        {"TAN Man", QTime(8, 0, 5), ""},
        {"SPECGRAVITY", QTime(8, 0, 5), ""},
    };
    for (const Case& c : cases) {
        // weighedGroup returns null for a group that is not weighed, and the ASSERT stops that
        // case before the pointer is used.
        const auto* group = Catalogue::weighedGroup(QString::fromLatin1(c.group));
        ASSERT_NE(group, nullptr) << c.group;
        EXPECT_EQ(group->standardIdAt(c.time), QString::fromLatin1(c.id)) << c.group;
    }
    EXPECT_EQ(Catalogue::weighedGroup(QStringLiteral("PrtCount")), nullptr);
}

TEST(Catalogue, InstrumentOfATestGroupAndOfACode)
{
    struct Case {
        const char* group;
        const char* tbnInstrument;
        const Instrument* expected;
    };
    // The second argument matters only for TBN. TAN AUTO ignores "TI002" and still gives Tan. TBN
    // with "TI005", the code that forCode maps to Tan, gives null, so TBN resolves only to the two
    // TBN instruments.
    const Case byGroup[] = {
        {"KF", "", &Catalogue::Kf()},
        {"TAN AUTO", "TI002", &Catalogue::Tan()},
        {"TBN", "TI002", &Catalogue::Tbn()},
        {"TBN", "TI003", &Catalogue::Tbn2()},
        // A TBN item waits for its titrator to be chosen.
        {"TBN", "", nullptr},
        {"TBN", "TI005", nullptr},
        {"TAN MAN", "", nullptr},
        {"PRTCOUNT", "", nullptr},
    };
    for (const Case& c : byGroup)
        EXPECT_EQ(Catalogue::forTestGroup(QString::fromLatin1(c.group), QString::fromLatin1(c.tbnInstrument)),
                  c.expected)
            << c.group << " " << c.tbnInstrument;

    // forCode trims and ignores case (" ti005 " gives Tan); an unknown or empty code gives null.
    const std::pair<const char*, const Instrument*> byCode[] = {
        {"TI002", &Catalogue::Tbn()}, {"TI003", &Catalogue::Tbn2()}, {" ti005 ", &Catalogue::Tan()},
        {"TI006", &Catalogue::Kf()},  {"TI004", nullptr},            {"", nullptr}};
    for (const auto& [code, expected] : byCode)
        EXPECT_EQ(Catalogue::forCode(QString::fromLatin1(code)), expected) << code;
}

TEST(Catalogue, TheTbnTitratorsAreTheTbnInstruments)
{
    // The expected list filters all() in its own order, and QList equality is order-sensitive, so
    // tbnTitrators must keep the catalogue's order as well as its members.
    QList<const Instrument*> tbn;
    for (const Instrument* instrument : Catalogue::all()) {
        if (instrument->testGroup == QLatin1String("TBN"))
            tbn.append(instrument);
    }
    EXPECT_EQ(Catalogue::tbnTitrators(), tbn);
    // Every titrator must carry a non-empty chooserCaption.
    for (const Instrument* titrator : Catalogue::tbnTitrators())
        EXPECT_FALSE(titrator->chooserCaption.isEmpty()) << titrator->code.toStdString();
}

TEST(Catalogue, BatchTestGroupsAreTheInstrumentsAndParticleCounts)
{
    // Sorted first because only the members are checked, not the order batchTestGroups returns.
    // PrtCount is a batch group even though forTestGroup and weighedGroup give null for it.
    QStringList groups = Catalogue::batchTestGroups();
    groups.sort();
    EXPECT_EQ(groups, QStringList({QStringLiteral("KF"), QStringLiteral("PrtCount"), QStringLiteral("TAN Auto"),
                                   QStringLiteral("TBN")}));
}
