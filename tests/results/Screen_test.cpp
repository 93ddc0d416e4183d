/*
 * Checks the Screen record's rating vocabulary, its part statuses and defaults, and the load and
 * save statements it sends to a ScriptedDb. Ratings are words from tilde-separated lists, and
 * positions index into those lists. Field names match in any case, with or without a blank or
 * underscore. Saving sends either an update of all ratings or a test action, reads back LAB_STATUS
 * and SAMPLE_PRIORITY, and sets Status from that answer and the station. A zero or non-numeric lab
 * id or employee number stops a save before anything is sent.
 */
#include "results/Screen.h"

#include "support/ScriptedDb.h"

#include <gtest/gtest.h>

using namespace ws::results;

namespace {

// The two columns every save answer carries: the sample's state after the save and its priority.
const QStringList answerColumns = {QStringLiteral("LAB_STATUS"), QStringLiteral("SAMPLE_PRIORITY")};

struct ScreenTest : ::testing::Test {
    ws::support::ScriptedDb lab;
    // Every test starts with sample 1234, lab VELMOR, run 1, set in the constructor.
    Screen rec{lab.db, lab.dialogs};

    ScreenTest()
    {
        rec.setLab_Id(QStringLiteral("1234"));
        rec.setLab_Code(QStringLiteral("VELMOR"));
        rec.setRun_no(1);
    }
};

struct VocabularyCase {
    const char* field;
    Screen::Rating rating;
    QString word;
    int position;
    QString shown;
};

TEST_F(ScreenTest, RatingWordsAndTheirPositions)
{
    // Positions count from 0 in the field's list. FREON is the fourth odor word, so its position
    // is 3; >10% is the seventh water word, so its position is 6.
    const VocabularyCase cases[] = {
        {"H2O FREE", Screen::H2O_Free_, QStringLiteral("0.5%"), 2, QStringLiteral("0.5%")},
        {"H2O_FREE", Screen::H2O_Free_, QStringLiteral("0.5%"), 2, QStringLiteral("0.5%")},
        {"h2ofree", Screen::H2O_Free_, QStringLiteral(">10%"), 6, QStringLiteral(">10%")},
        {"H2O EMUL", Screen::H2O_Emul_, QStringLiteral("NEG"), 0, QStringLiteral("NEG")},
        {"ODOR", Screen::Odor_, QString(), 0, QString()},
        {"ODOR", Screen::Odor_, QStringLiteral("FREON"), 3, QStringLiteral("FREON")},
        {"Appearance", Screen::Appearance_, QStringLiteral("GLYCL"), 4, QStringLiteral("GLYCL")},
        {"YELLOW_METAL", Screen::Babbitt_, QStringLiteral("LTMOD"), 3, QStringLiteral("LTMOD")},
        {"YELLOWMETAL", Screen::Babbitt_, QStringLiteral("HEAVY"), 6, QStringLiteral("HEAVY")},
        {"WHITE METAL", Screen::White_Metal_, QStringLiteral("VLITE"), 1, QStringLiteral("VLITE")},
        {"SILT", Screen::Silt_, QStringLiteral("MODER"), 4, QStringLiteral("MODER")},
        // A word outside its list counts as the first word.
        {"DIRT", Screen::Dirt_, QStringLiteral("MUDDY"), 0, QStringLiteral("NONE")},
    };
    for (const VocabularyCase& c : cases) {
        SCOPED_TRACE(c.field);
        rec.setRating(c.rating, c.word);
        EXPECT_EQ(rec.Field_Value_Get(QString::fromLatin1(c.field)), c.position);
        // An empty odor gives position 0 and shows empty, whereas a word outside the list shows
        // the list's first word.
        EXPECT_EQ(rec.Get_Rating_String(QString::fromLatin1(c.field)), c.shown);
    }
    // An unknown field name gives position 0 and an empty word.
    EXPECT_EQ(rec.Field_Value_Get(QStringLiteral("COLOUR")), 0);
    EXPECT_EQ(rec.Get_Rating_String(QStringLiteral("COLOUR")), "");
}

TEST_F(ScreenTest, ListsPerField)
{
    // Names match regardless of case, and WATER, H2OEMUL and H2O FREE share one list. Any other
    // name, known or not, gets the NONE-to-HEAVY list.
    const std::pair<const char*, const char*> cases[] = {
        {"APPEARANCE", "NORML~LAYRD~MILKY~HAZY~GLYCL"},
        {"odor", "NORML~AMMON~BURNT~FREON~SOLVT~OTHER"},
        {"WATER", "NEG~0.1%~0.5%~1.0%~2.0%~5.0%~>10%"},
        {"H2OEMUL", "NEG~0.1%~0.5%~1.0%~2.0%~5.0%~>10%"},
        {"H2O FREE", "NEG~0.1%~0.5%~1.0%~2.0%~5.0%~>10%"},
        {"DEBRIS", "NONE~VLITE~LIGHT~LTMOD~MODER~MDHVY~HEAVY"},
        {"ANYTHING", "NONE~VLITE~LIGHT~LTMOD~MODER~MDHVY~HEAVY"},
    };
    for (const auto& [field, list] : cases)
        EXPECT_EQ(Screen::Rating_Strings(QString::fromLatin1(field)), QString::fromLatin1(list)) << field;
}

TEST_F(ScreenTest, FieldValueSetTakesTheWordAtThePosition)
{
    // Position 2 in the odor list is BURNT. 6 is past the six odor words and -1 is negative, so
    // both leave BURNT in place.
    rec.Field_Value_Set(QStringLiteral("ODOR"), 2);
    EXPECT_EQ(rec.Odor(), "BURNT");
    rec.Field_Value_Set(QStringLiteral("ODOR"), 6);
    rec.Field_Value_Set(QStringLiteral("ODOR"), -1);
    EXPECT_EQ(rec.Odor(), "BURNT");
    rec.Field_Value_Set(QStringLiteral("H2O_EMUL"), 6);
    EXPECT_EQ(rec.H2O_Emul(), ">10%");
    // WHITEMETAL, written without a separator, still finds white metal; position 5 is MDHVY.
    rec.Field_Value_Set(QStringLiteral("WHITEMETAL"), 5);
    EXPECT_EQ(rec.White_Metal(), "MDHVY");
}

TEST_F(ScreenTest, FieldStatusTellsWhichPartsAreComplete)
{
    // Part statuses come back as text: "-1" while a part is incomplete and "0" once it is
    // complete. The image part starts complete.
    EXPECT_EQ(rec.Get_Field_Status(QStringLiteral("VISUAL")), "-1");
    EXPECT_EQ(rec.Get_Field_Status(QStringLiteral("IMAGE")), "0");
    rec.SetValues(QStringLiteral("VISUAL"), true);
    // One empty rating makes the visual part incomplete again.
    rec.setDirt(QString());
    EXPECT_EQ(rec.Get_Field_Status(QStringLiteral("VISUAL")), "-1");
    rec.setDirt(QStringLiteral("LIGHT"));
    EXPECT_EQ(rec.Get_Field_Status(QStringLiteral("VISUAL")), "0");

    EXPECT_EQ(rec.Get_Field_Status(QStringLiteral("SPAT")), "-1");
    // The water part needs both H2O ratings before SPAT reports complete.
    rec.setH2O_Free(QStringLiteral("NEG"));
    EXPECT_EQ(rec.Get_Field_Status(QStringLiteral("SPAT")), "-1");
    rec.setH2O_Emul(QStringLiteral("NEG"));
    EXPECT_EQ(rec.Get_Field_Status(QStringLiteral("SPAT")), "0");

    // An image status of 2 counts as incomplete. WATER answers -1 here even though SPAT answered 0
    // for the same ratings.
    rec.setStatus_Image(2);
    EXPECT_EQ(rec.Get_Field_Status(QStringLiteral("IMAGE")), "-1");
    EXPECT_EQ(rec.Get_Field_Status(QStringLiteral("WATER")), "-1");
}

TEST_F(ScreenTest, SetValuesFillsOrClearsOnePart)
{
    EXPECT_EQ(rec.Insert_Code(), "Default test package");
    // Filling the visual part sets Appearance and Odor to NORML and the other six visual ratings
    // to NONE. It marks the record edited and changed and leaves the water ratings empty.
    rec.SetValues(QStringLiteral("VISUAL"), true);
    EXPECT_TRUE(rec.Edited());
    EXPECT_EQ(rec.Appearance(), "NORML");
    EXPECT_EQ(rec.Odor(), "NORML");
    for (auto r : {Screen::Babbitt_, Screen::White_Metal_, Screen::Precipitate_, Screen::Silt_,
                   Screen::Debris_, Screen::Dirt_})
        EXPECT_EQ(rec.rating(r), "NONE");
    EXPECT_EQ(rec.H2O_Free(), "");
    EXPECT_TRUE(rec.isChanged());

    rec.SetValues(QStringLiteral("WATER"), true);
    EXPECT_EQ(rec.H2O_Free(), "NEG");
    EXPECT_EQ(rec.H2O_Emul(), "NEG");
    // Clearing one part empties only its own ratings, so the water ratings filled above stay.
    rec.SetValues(QStringLiteral("VISUAL"), false);
    EXPECT_FALSE(rec.Edited());
    EXPECT_EQ(rec.Appearance(), "");
    EXPECT_EQ(rec.H2O_Emul(), "NEG");
}

TEST_F(ScreenTest, CurrentResultsAreLoadedWithoutTouchingTheDefaults)
{
    // The answer has nulls for ODOR and STATUS_SPAT so the test can show which values the load
    // keeps.
    lab.answer({"APPEARANCE", "ODOR", "H2O_FREE", "SILT", "STATUS_IMAGE", "STATUS_VISUAL", "STATUS_SPAT"},
               {{"HAZY", QVariant(), "0.1%", "LIGHT", 1, -1, QVariant()}});
    // The lab code is padded and quoted so the query shows it trimmed with its quote doubled,
    // while the lab id goes out unquoted.
    rec.setLab_Code(QStringLiteral(" VEL'MOR "));
    rec.setOdor(QStringLiteral("BURNT"));
    rec.setStatus_Spat(3);
    rec.Get_Current_Results();

    EXPECT_EQ(lab.factory.statements,
              QStringList{"exec lab.dbo.tgrp_query @testgroup = 'SCREEN', @labid = 1234, "
                          "@labcode = 'VEL''MOR', @status = 'READY', @histories = 'N'"});
    EXPECT_TRUE(rec.wasViewed());
    EXPECT_EQ(rec.Appearance(), "HAZY");
    // Null columns keep what the record held: Odor stays BURNT and status_Spat stays 3, while the
    // answered -1 for STATUS_VISUAL is taken.
    EXPECT_EQ(rec.Odor(), "BURNT");
    EXPECT_EQ(rec.H2O_Free(), "0.1%");
    EXPECT_EQ(rec.Silt(), "LIGHT");
    EXPECT_EQ(rec.status_Image(), 1);
    EXPECT_EQ(rec.status_Visual(), -1);
    EXPECT_EQ(rec.status_Spat(), 3);
    // Loading does not touch the defaults. The record still counts as changed because of the odor
    // set before the load.
    EXPECT_EQ(rec.dflt(Screen::Appearance_), "");
    EXPECT_TRUE(rec.isChanged());
}

TEST_F(ScreenTest, CurrentResultsNeedANumericLabId)
{
    // An empty or non-numeric lab id skips the query, yet the record is still marked as viewed.
    for (const QString& labId : {QStringLiteral(""), QStringLiteral("12A")}) {
        rec.setLab_Id(labId);
        rec.Get_Current_Results();
        EXPECT_TRUE(rec.wasViewed());
    }
    EXPECT_TRUE(lab.factory.statements.isEmpty());
}

TEST_F(ScreenTest, NothingToSaveRightAfterCreation)
{
    EXPECT_FALSE(rec.isChanged());
    EXPECT_FALSE(rec.Save_Screen(42, QStringLiteral("SCREENING")));
    EXPECT_TRUE(lab.factory.statements.isEmpty());
}

TEST_F(ScreenTest, WaterOnlySendsTheVisualRatingsAsNull)
{
    // Only the water ratings are set, so the unset visual ratings go out as null and the set ones
    // quoted with a trailing blank. completed is N because the visual part is incomplete.
    rec.setH2O_Free(QStringLiteral("NEG"));
    rec.setH2O_Emul(QStringLiteral("0.5%"));
    // The answered status and priority are trimmed before they are stored.
    lab.answer(answerColumns, {{"READY ", " RUSH"}});
    // A null station is accepted.
    EXPECT_TRUE(rec.Save_Screen(42, QVariant()));
    EXPECT_EQ(lab.factory.statements,
              QStringList{"exec lab.dbo.tgrp_Screen_upd @labid = 1234, @saveaction = 'UPDATE', "
                          "@testgroup = 'SCREEN', @white_metal = null, @babbitt = null, "
                          "@precipitate = null, @silt = null, @debris = null, @dirt = null, "
                          "@appearance = null, @odor = null, @h2o_emul = '0.5%' , "
                          "@h2o_free = 'NEG' , @completed = 'N', @runno = 1, @status_visual = -1, "
                          "@status_spat = 0, @status_image = 0"});
    EXPECT_EQ(rec.Status(), "READY");
    EXPECT_EQ(rec.Priority(), "RUSH");
    // A successful save clears both the changed flag and the viewed flag.
    EXPECT_FALSE(rec.isChanged());
    EXPECT_FALSE(rec.wasViewed());
}

TEST_F(ScreenTest, CompleteScreeningIsSentAsCompleted)
{
    rec.SetValues(QStringLiteral("VISUAL"), true);
    rec.SetValues(QStringLiteral("WATER"), true);
    // A word outside the vocabulary is still sent as given, with its quote doubled. With both
    // parts filled, completed is Y.
    rec.setBabbitt(QStringLiteral("O'K"));
    lab.answer(answerColumns, {{"DONE", "NORMAL"}});
    EXPECT_TRUE(rec.Save_Screen(42, QStringLiteral("SCREENING")));
    EXPECT_EQ(lab.factory.statements,
              QStringList{"exec lab.dbo.tgrp_Screen_upd @labid = 1234, @saveaction = 'UPDATE', "
                          "@testgroup = 'SCREEN', @white_metal = 'NONE' , @babbitt = 'O''K' , "
                          "@precipitate = 'NONE' , @silt = 'NONE' , @debris = 'NONE' , "
                          "@dirt = 'NONE' , @appearance = 'NORML' , @odor = 'NORML' , "
                          "@h2o_emul = 'NEG' , @h2o_free = 'NEG' , @completed = 'Y', @runno = 1, "
                          "@status_visual = 0, @status_spat = 0, @status_image = 0"});
    // Saving clears the edited flag that SetValues set.
    EXPECT_FALSE(rec.Edited());
}

struct StationCase {
    QVariant station;
    bool visualDone;
    bool waterDone;
    QString answered;
    QString status;
};

TEST_F(ScreenTest, StatusAfterSavingDependsOnTheStation)
{
    // Status becomes DONE when the station's own part is complete (water for SPAT, visual for
    // VISUAL) or when the answer is PENDING. Otherwise it is the answered status, as for SCREENING
    // with both parts done or for a station that is not text.
    const StationCase cases[] = {
        {QStringLiteral("SPAT"), false, true, QStringLiteral("READY"), QStringLiteral("DONE")},
        {QStringLiteral("SPAT"), true, false, QStringLiteral("READY"), QStringLiteral("READY")},
        {QStringLiteral("VISUAL"), true, false, QStringLiteral("READY"), QStringLiteral("DONE")},
        {QStringLiteral("VISUAL"), false, true, QStringLiteral("READY"), QStringLiteral("READY")},
        {QStringLiteral("SCREENING"), true, true, QStringLiteral("READY"), QStringLiteral("READY")},
        {QVariant(17), true, false, QStringLiteral("READY"), QStringLiteral("READY")},
        {QStringLiteral("SCREENING"), false, true, QStringLiteral(" PENDING "), QStringLiteral("DONE")},
    };
    for (const StationCase& c : cases) {
        SCOPED_TRACE(c.station.toString().toStdString());
        // Each case gets its own database and record, so no answer or rating carries over between
        // cases.
        ws::support::ScriptedDb db;
        Screen screen(db.db, db.dialogs);
        screen.setLab_Id(QStringLiteral("1234"));
        screen.SetValues(QStringLiteral("VISUAL"), c.visualDone);
        screen.SetValues(QStringLiteral("WATER"), c.waterDone);
        db.answer(answerColumns, {{c.answered, "NORMAL"}});
        EXPECT_TRUE(screen.Save_Screen(42, c.station));
        EXPECT_EQ(screen.Status(), c.status);
    }
}

TEST_F(ScreenTest, TestActionIsRecordedInsteadOfRatings)
{
    rec.setOdor(QStringLiteral("BURNT"));
    // With a test action set, the save sends only the action and not the odor rating. The employee
    // number, lab id and action are trimmed; the employee number goes out unquoted and the lab id
    // quoted.
    rec.setTest_Action(QStringLiteral(" CANCEL "));
    rec.setLab_Id(QStringLiteral(" 1234 "));
    lab.answer(answerColumns, {{"PENDING", "NORMAL"}});
    EXPECT_TRUE(rec.Save_Screen(QStringLiteral(" 42 "), QStringLiteral("VISUAL")));
    EXPECT_EQ(lab.factory.statements,
              QStringList{"exec lab.dbo.labtrack_testaction @empnum = 42, @labId = '1234', "
                          "@testgrp = 'SCREEN', @testAction = 'CANCEL'"});
    // A PENDING answer makes the record DONE.
    EXPECT_EQ(rec.Status(), "DONE");
}

TEST_F(ScreenTest, NothingIsSentForAnEmptyPositionOrAnUnsafeValue)
{
    // A zero lab id and one with extra text are refused, as is an employee number with a stray
    // character on the test-action path.
    const std::pair<QString, QVariant> cases[] = {
        {QStringLiteral("0"), 42},
        {QStringLiteral("1234 or 1=1"), 42},
    };
    for (const auto& [labId, empNum] : cases) {
        rec.setLab_Id(labId);
        rec.setOdor(QStringLiteral("BURNT"));
        EXPECT_FALSE(rec.Save_Screen(empNum, QStringLiteral("SCREENING")));
    }
    rec.setLab_Id(QStringLiteral("1234"));
    rec.setTest_Action(QStringLiteral("CANCEL"));
    EXPECT_FALSE(rec.Save_Screen(QStringLiteral("42)"), QStringLiteral("SCREENING")));
    EXPECT_TRUE(lab.factory.statements.isEmpty());
    // The three refusals raise two alerts between them, and no statement is sent.
    EXPECT_EQ(lab.dialogs.alerts.size(), 2);
}

TEST_F(ScreenTest, NoAnswerMeansNotSaved)
{
    rec.setOdor(QStringLiteral("BURNT"));
    rec.setStatus(QStringLiteral("READY"));
    // The answer has no rows, so the save counts as not saved. Its one statement was sent, Status
    // and the changed flag stay as they were, and an alert explains why.
    lab.answer(answerColumns, {});
    EXPECT_FALSE(rec.Save_Screen(42, QStringLiteral("SCREENING")));
    EXPECT_EQ(lab.factory.statements.size(), 1);
    EXPECT_EQ(rec.Status(), "READY");
    EXPECT_TRUE(rec.isChanged());
    EXPECT_EQ(lab.dialogs.alerts,
              QStringList{QStringLiteral("The screening result of sample 1234 was not saved: the laboratory database "
                                         "has no open SCREEN test for it (the test may be completed, on another "
                                         "run, or not ordered). Nothing was changed.")});
}

} // namespace
