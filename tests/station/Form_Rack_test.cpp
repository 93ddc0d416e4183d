/*
 * Tests the rack form of a logged-in station against the test database. Choosing a test group
 * loads its first rack, and the three navigation buttons (PREV, NEXT and FIND) each go through a
 * search form whose operator actions the tests queue in advance. The helpers read which station
 * holds a rack from labrack_racks, so each test can check that taking a new rack gives the old one
 * back. Parameterised suites cover the save question before paging, racks longer than one page,
 * the priority filter, the choice of the next waiting position, and when an open position is drawn
 * complete.
 */
#include "StationFixture.h"

#include "core/Session.h"
#include "ui/Shape.h"

#include <QListWidget>
#include <QSignalSpy>

#include <algorithm>

namespace ws::station::test {
namespace {

// Dialog texts are compared with this whole, so it must match character for character, including
// the two spaces after the full stop.
const QString SaveQuestion =
    QStringLiteral("One or more records have been modified.  Do you want to save the results?");

// The rack view on a logged-in station.
class RackView : public StationFixture {
protected:
    // Every rack test starts with the station started and the login verified, so the rack form
    // exists but no test group is chosen yet.
    void SetUp() override
    {
        StationFixture::SetUp();
        start();
        loginVerified();
    }

    // Description of the rack the form currently holds; it is empty until a group is chosen.
    QString shown() const { return station->rack().Rack_Desc(); }

    // A null result means no station holds the rack; the station under test shows as SCALE in
    // these checks.
    QVariant holder(const QString& rackDesc)
    {
        return stored("SELECT CURR_STATION FROM labrack_racks WHERE RACK_DESC = ?", {rackDesc});
    }

    // PREV, NEXT and FIND as shown: "PNF" for all three, "-" for a hidden one.
    QString navigation()
    {
        QString shownButtons;
        // Position i of the mask gets the i-th letter of PNF when that button would be visible
        // within the rack form, or a dash otherwise; for example, with only NEXT and FIND visible
        // the mask is -NF.
        for (int i = 0; i < 3; ++i)
            shownButtons += rack().bttn_Nav[i]->isVisibleTo(&rack()) ? QChar("PNF"[i]) : QChar('-');
        return shownButtons;
    }

    QString headerStatus()
    {
        // The header's status label is looked up by its object name.
        return station->header().findChild<QLabel*>(QStringLiteral("lbl_Status"))->text();
    }

    // The operator types the number on the search form's pad and touches Go.
    void searchNumber(const QString& digits)
    {
        // The action is only queued here and runs when the search form is next opened, so it must
        // be queued before the click that searches.
        searchActions.append([digits](Form_Search& form) {
            // Each digit is touched in turn; for example, "102005" touches 1, 0, 2, 0, 0 and 5
            // before Go.
            for (QChar digit : digits)
                form.lbl_no_Click(digit.digitValue());
            form.lbl_Go_Click();
        });
    }

    // The operator picks a row of the list and touches lbl_getRack.
    void searchRow(int row)
    {
        searchActions.append([row](Form_Search& form) {
            form.lst_os->setCurrentRow(row);
            form.lbl_getRack_Click();
        });
    }

    // Opens the first waiting position, as a touch on it does, outside any batch.
    int openWaitingSample()
    {
        // The batch question is answered in advance with weighOutsideTheBatch, so the touch opens
        // the sample on its own.
        onBatchForm.append(weighOutsideTheBatch);
        // Index of the first position tagged READY on the rack shown.
        const int index = firstPosition("READY");
        rack().lbl_Sample_Click(index);
        return index;
    }
};

TEST_F(RackView, BeforeATestGroupIsChosenNoRackAndNoSearch)
{
    EXPECT_EQ(dialogs.searches.size(), 0);
    EXPECT_EQ(shown(), "");
    // With no group chosen, every cell keeps the empty steel fill and no sample label.
    for (int i = 0; i < Form_Rack::Positions; ++i) {
        EXPECT_EQ(rack().shp_sample[i]->fillColor(), colours.clrSteel2);
        EXPECT_FALSE(rack().lbl_sample[i]->isVisibleTo(&rack()));
    }
    EXPECT_EQ(navigation(), "---");
    // FIND with no group chosen must not open the search form.
    rack().bttn_Nav_Click(2);
    EXPECT_EQ(dialogs.searches.size(), 0);
}

TEST_F(RackView, PagingGivesTheOldRackBackAndTakesTheNewOne)
{
    chooseGroup("KF");
    ASSERT_EQ(shown(), "VEL-KF-0001");
    EXPECT_EQ(holder("VEL-KF-0001").toString(), "SCALE");
    const QString statusBefore = headerStatus();
    QString statusWhileSearching;
    // Searches and queued actions left over from choosing the group are dropped, so only the NEXT
    // click is counted and no stale action plays.
    dialogs.searches.clear();
    searchActions.clear();

    // The header says what is happening while the search form is up.
    dialogs.searchForm = [this, &statusWhileSearching](const core::SearchRequest& request) {
        statusWhileSearching = headerStatus();
        return playSearch(request);
    };
    rack().bttn_Nav_Click(1);

    ASSERT_EQ(dialogs.searches.size(), 1);
    EXPECT_EQ(dialogs.searches.first().sMode, "NEXT");
    EXPECT_FALSE(dialogs.searches.first().bFind);
    EXPECT_EQ(dialogs.searches.first().sRackName, "");
    EXPECT_EQ(statusWhileSearching, "retrieving rack information");
    // Once the search is over, the header shows the status it had before.
    EXPECT_EQ(headerStatus(), statusBefore);

    EXPECT_EQ(shown(), "VEL-KF-0002");
    // Paging gives the old rack back (its holder reads null) and takes the new one for this
    // station.
    EXPECT_TRUE(holder("VEL-KF-0001").isNull());
    EXPECT_EQ(holder("VEL-KF-0002").toString(), "SCALE");
    EXPECT_TRUE(station->rack().isRackLoggedOut(false));
    EXPECT_EQ(rack().lbl_rackDesc->text(), "VEL-KF-0002");
    // The status read by the load, written before the rack was taken.
    EXPECT_EQ(rack().lbl_RackStatus->text(), "AVAILABLE");
    EXPECT_EQ(rack().lbl_RackDate->text(),
              QLocale().toString(station->rack().Rack_Date().date(), QLocale::ShortFormat));
    EXPECT_FALSE(rack().lbl_RackDate->text().isEmpty());
    // A sample label puts its eight-digit work order on the second line, after a CR LF pair.
    EXPECT_EQ(rack().lbl_sample[0]->text(), "\r\n00102001");
    EXPECT_EQ(rack().lbl_sample[4]->text(), "\r\n00102005");
    EXPECT_FALSE(rack().lbl_sample[2]->isVisibleTo(&rack())); // a gap in the rack
    // No sample is open on the new rack: the position index is -1 and nothing is marked saved.
    EXPECT_EQ(session.Curr_PosIndex, -1);
    EXPECT_FALSE(session.Rack_Saved);
    EXPECT_TRUE(rack().img_ptr->isVisibleTo(&rack()));
}

TEST_F(RackView, NewRackShowsNoResultsOrDesiredWeightsOfTheRackBefore)
{
    chooseGroup("KF");
    rack().bttn_Nav_Click(1);
    ASSERT_EQ(shown(), "VEL-KF-0002");
    EXPECT_EQ(rack().lbl_Info[0]->text(), "1.0");
    // Results are written into the labels of VEL-KF-0002 by hand, so going back to VEL-KF-0001
    // proves they are replaced and not carried over.
    rack().lbl_Result[0]->setText("0.9876");
    rack().lbl_Result[4]->setText("0.5555");
    rack().bttn_Nav_Click(0);
    ASSERT_EQ(shown(), "VEL-KF-0001");
    ASSERT_EQ(rack().lbl_sample[0]->property("tag").toString(), "DONE");
    // A done position shows no desired weight, while a waiting position on the same rack does.
    EXPECT_EQ(rack().lbl_Info[0]->text(), "");
    // A weighed sample shows the weight stored for it, a waiting one none.
    EXPECT_EQ(rack().lbl_Result[0]->text(), "1.0234");
    EXPECT_EQ(rack().lbl_Result[4]->text(), "");
    EXPECT_EQ(rack().lbl_Info[4]->text(), "1.0");
}

TEST_F(RackView, RackHeldByAnotherStationIsRefusedAndCannotBeWeighed)
{
    // Marks rack 102 as held elsewhere; the checks below show that this is VEL-KF-0002, held at
    // station WEIGH.
    holdElsewhere("102");
    chooseGroup("KF");
    ASSERT_EQ(shown(), "VEL-KF-0001");

    rack().bttn_Nav_Click(1);
    ASSERT_EQ(shown(), "VEL-KF-0002");
    // The first rack is still given back, even though the rack paged to cannot be taken.
    EXPECT_TRUE(holder("VEL-KF-0001").isNull());
    EXPECT_EQ(holder("VEL-KF-0002").toString(), "WEIGH");
    EXPECT_FALSE(station->rack().isRackLoggedOut(false));
    EXPECT_EQ(rack().lbl_RackStatus->text(), "Rack VEL-KF-0002 is in use by Ben Titrator (1002) at station WEIGH.");

    // The grid shows it is not held here, and the refusal says what to do.
    EXPECT_NE(rack().shp_rackPanel->fillColor(), colours.clrMidnight);
    dialogs.alerts.clear();
    // A touch on a waiting position is refused with the status text plus advice, and it opens no
    // sample.
    rack().lbl_Sample_Click(firstPosition("READY"));
    EXPECT_EQ(dialogs.alerts, QStringList{rack().lbl_RackStatus->text() + "\r\n\r\nChoose another rack."});
    EXPECT_EQ(session.Curr_PosIndex, -1);
    EXPECT_EQ(session.Rack_SampleId, "");
}

// One answer to the save question, with what must follow it: the rack shown afterwards, whether a
// search ran, and whether the first rack is still held.
struct SaveAnswer {
    const char* name;
    // The code the yes/no dialog returns; the instantiated cases pair 6, 7 and 2 with the names
    // Yes, No and Closed.
    int answer;
    const char* rackAfter;
    bool searched;
    bool firstRackHeld; // VEL-KF-0001, on screen when paging began
};

// Names each case in the test output instead of the raw bytes of the struct.
void PrintTo(const SaveAnswer& c, std::ostream* os) { *os << c.name; }

class RackViewSaving : public RackView, public ::testing::WithParamInterface<SaveAnswer> {};

// Yes saves, so the step starts again from the top of the list; No moves on to the next rack;
// closing the question stays on the rack, which has been given back already.
TEST_P(RackViewSaving, QuestionBeforePagingWithAnOpenSample)
{
    chooseGroup("KF");
    const int index = openWaitingSample();
    ASSERT_EQ(session.Curr_PosIndex, index);
    ASSERT_FALSE(session.Rack_Saved);
    EXPECT_EQ(session.Rack_SampleId, workOrder(index));
    const QString statusBefore = headerStatus();
    dialogs.questions.clear();
    dialogs.searches.clear();
    // The single queued answer is used up by the save question that the NEXT click raises.
    dialogs.yesNoAnswers = {GetParam().answer};

    rack().bttn_Nav_Click(1);
    EXPECT_EQ(dialogs.questions, QStringList{SaveQuestion});
    EXPECT_EQ(dialogs.searches.size(), GetParam().searched ? 1 : 0);
    EXPECT_EQ(shown(), QString::fromLatin1(GetParam().rackAfter));
    EXPECT_EQ(headerStatus(), statusBefore);
    // Only the Yes case leaves VEL-KF-0001 held: the restarted list takes it again.
    EXPECT_EQ(holder("VEL-KF-0001").isNull(), !GetParam().firstRackHeld);
    // With the question closed, no search ran. The open sample id is kept, but the rack is no
    // longer held here, so a touch on it is refused.
    if (!GetParam().searched) {
        EXPECT_EQ(session.Rack_SampleId, workOrder(index));
        // A touch on the rack given back says so and how to take it again.
        dialogs.alerts.clear();
        rack().lbl_Sample_Click(index);
        EXPECT_EQ(dialogs.alerts,
                  QStringList{"Rack VEL-KF-0001 was given back and is not held here.\r\n\r\nTo weigh its samples, "
                              "take it again: touch FIND and choose rack VEL-KF-0001."});
        EXPECT_FALSE(station->rack().isRackLoggedOut(false));
    } else {
        // After a search, the rack shown is held by this station and the open sample id is
        // cleared.
        EXPECT_EQ(holder(shown()).toString(), "SCALE");
        EXPECT_EQ(session.Rack_SampleId, "");
    }
}

// The last argument names each generated test after its case, for example
// Answers/RackViewSaving.QuestionBeforePagingWithAnOpenSample/No.
INSTANTIATE_TEST_SUITE_P(Answers, RackViewSaving,
                         ::testing::Values(SaveAnswer{"Yes", 6, "VEL-KF-0001", true, true},
                                           SaveAnswer{"No", 7, "VEL-KF-0002", true, false},
                                           SaveAnswer{"Closed", 2, "VEL-KF-0001", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RackView, NoSaveQuestionAfterASavedWeightNorForParticleCounts)
{
    chooseGroup("KF");
    openWaitingSample();
    // Setting Rack_Saved marks the open weight as saved, so NEXT pages without asking.
    session.Rack_Saved = true;
    rack().bttn_Nav_Click(1);
    EXPECT_EQ(dialogs.questions, QStringList());

    // A second, unsaved sample is opened on the new rack; after switching the group to PrtCount,
    // Requires_saving answers no and nothing is asked.
    openWaitingSample();
    ASSERT_FALSE(session.Rack_Saved);
    session.Curr_TestGroup = "PrtCount";
    EXPECT_FALSE(rack().Requires_saving());
    EXPECT_EQ(dialogs.questions, QStringList());
}

// FIND left without a choice gives the rack back: the status line says so in the words the
// refusal of a touch on it begins with, on the colour of the panel of a rack not held here.
TEST_F(RackView, RackGivenBackAtFindIsSaidAlikeByTheStatusLineAndByATouch)
{
    chooseGroup("KF");
    // No search action is queued, so the search form is left without a choice.
    rack().bttn_Nav_Click(2);
    ASSERT_EQ(shown(), "VEL-KF-0001");
    ASSERT_TRUE(holder("VEL-KF-0001").isNull());

    const QString givenBack = "Rack VEL-KF-0001 was given back and is not held here.";
    EXPECT_EQ(rack().lbl_RackStatus->text(), givenBack);
    // The status label fills its background with the panel colour, so the label and the panel show
    // the same state.
    EXPECT_TRUE(rack().lbl_RackStatus->autoFillBackground());
    EXPECT_EQ(rack().lbl_RackStatus->palette().color(QPalette::Window), rack().shp_rackPanel->fillColor());
    EXPECT_NE(rack().shp_rackPanel->fillColor(), colours.clrMidnight);
    dialogs.alerts.clear();
    rack().lbl_Sample_Click(firstPosition("READY"));
    EXPECT_EQ(dialogs.alerts, QStringList{givenBack + "\r\n\r\nTo weigh its samples, take it again: touch FIND and "
                                                      "choose rack VEL-KF-0001."});
}

// Racks of more positions than a page: VEL-KF-0001 with its 24 samples, or filled up to 40.
class RackViewPages : public RackView, public ::testing::WithParamInterface<int> {
protected:
    // Adds samples to rack 101 at positions 25 up to the parameter, each READY in KF run 1 with
    // its KF row. With 40, n runs from 25 to 40, giving work orders 00101025 to 00101040 and
    // LAB_IDs 990025 to 990040. With 24, the seed's WHERE 25 <= 24 fails and nothing is added.
    void SetUp() override
    {
        RackView::SetUp();
        lab->sql().script(QStringLiteral(
            "WITH RECURSIVE p(n) AS (SELECT 25 WHERE 25 <= %1 UNION ALL SELECT n + 1 FROM p WHERE n < %1) "
            "INSERT INTO lab_samples (LAB_ID, LAB_CODE, WORK_ORDER_NO, RACK_ID, POSITION, RECEIVED_DATETIME) "
            "SELECT 990000 + n, 'VELMOR', printf('%08d', 101000 + n), 101, n, '2026-11-30 08:00:00' FROM p;"
            "INSERT INTO lab_tracking (LAB_ID, TEST_GROUP, RUN_NO, STATUS, PRIORITY) "
            "SELECT LAB_ID, 'KF', 1, 'READY', 'NORMAL' FROM lab_samples WHERE LAB_ID > 990000;"
            "INSERT INTO lab_testgroup_kf (LAB_ID, RUN_NO) SELECT LAB_ID, 1 FROM lab_samples WHERE LAB_ID > 990000")
                              .arg(GetParam()));
    }

    // Finds a control on the rack form by object name; the result is null when no control has that
    // name.
    template <class Control> Control* named(const QString& name) { return rack().findChild<Control*>(name); }

    // The positions whose cells are on the screen.
    QList<int> positionsShown()
    {
        QList<int> shown;
        // The cells are walked by name, shp_sample(0), shp_sample(1) and so on, until a name is
        // missing, so no count of cells is needed.
        for (int i = 0;; ++i) {
            auto* cell = named<ui::Shape>(QStringLiteral("shp_sample(%1)").arg(i));
            if (!cell)
                return shown;
            if (cell->isVisibleTo(&rack()))
                shown.append(i);
        }
    }

    // Each position shown on VEL-KF-0001 is its own sample.
    void expectOwnSamples(const QList<int>& positions)
    {
        for (int i : positions) {
            auto* label = named<QLabel>(QStringLiteral("lbl_sample(%1)").arg(i));
            EXPECT_TRUE(label->isVisibleTo(&rack())) << i;
            // Label index i holds work order 101001 + i, padded to eight digits; for example,
            // index 24 shows 00101025.
            EXPECT_EQ(label->text(), QStringLiteral("\r\n%1").arg(101001 + i, 8, 10, QLatin1Char('0')));
        }
    }

    void touch(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

    // Both ends are included; the list is empty when last is below first.
    static QList<int> range(int first, int last)
    {
        QList<int> numbers;
        for (int i = first; i <= last; ++i)
            numbers.append(i);
        return numbers;
    }
};

TEST_P(RackViewPages, EveryPositionIsReachedPageByPageAndTheLastIsWeighed)
{
    const int count = GetParam();
    chooseGroup("KF");
    ASSERT_EQ(shown(), "VEL-KF-0001");
    auto* page = named<ui::TouchLabel>("bttn_Page");
    auto* said = named<QLabel>("lbl_Positions");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(said, nullptr);
    ASSERT_TRUE(page->isVisibleTo(&rack()));

    EXPECT_EQ(said->text(), QStringLiteral("%1 positions").arg(count));
    // The first page shows positions 0 to 19 and the second shows the rest: 20 to 23 for 24
    // positions, or 20 to 39 for 40.
    EXPECT_EQ(positionsShown(), range(0, 19));
    expectOwnSamples(range(0, 19));
    touch(page);
    EXPECT_EQ(positionsShown(), range(20, count - 1));
    expectOwnSamples(range(20, count - 1));
    // After the last page, the first again.
    touch(page);
    EXPECT_EQ(positionsShown(), range(0, 19));
    // A third touch goes back to the second page, where the last position is.
    touch(page);

    const int last = count - 1;
    onBatchForm = {weighOutsideTheBatch};
    // The last position is touched with a real mouse click on its label, on the page that shows
    // it.
    touch(named<ui::TouchLabel>(QStringLiteral("lbl_sample(%1)").arg(last)));
    ASSERT_EQ(session.Curr_PosIndex, last);
    weigh("1.234");
    const QString workOrder = QStringLiteral("%1").arg(101001 + last, 8, 10, QLatin1Char('0'));
    // The weight reaches the database for that work order and test group, appears in the result
    // label, and marks the position DONE.
    EXPECT_EQ(storedWeight(workOrder, "KF").toString(), "1.234");
    EXPECT_EQ(named<QLabel>(QStringLiteral("lbl_Result(%1)").arg(last))->text(), "1.234");
    EXPECT_EQ(named<QLabel>(QStringLiteral("lbl_sample(%1)").arg(last))->property("tag").toString(), "DONE");
}

// A sample found by its number, from another rack, opens on its page; a rack of twenty positions
// shows its twenty without a second page.
TEST_P(RackViewPages, SampleFoundByItsNumberOpensOnItsPage)
{
    const int count = GetParam();
    ASSERT_NE(named<QLabel>("lbl_Positions"), nullptr);
    ASSERT_NE(named<QWidget>("bttn_Page"), nullptr);
    chooseGroup("KF");
    // NEXT moves to VEL-KF-0002, a rack of twenty positions, whose single page hides the page
    // button.
    rack().bttn_Nav_Click(1);
    ASSERT_EQ(shown(), "VEL-KF-0002");
    EXPECT_EQ(positionsShown(), range(0, 19));
    EXPECT_EQ(named<QLabel>("lbl_Positions")->text(), "20 positions");
    EXPECT_FALSE(named<QWidget>("bttn_Page")->isVisibleTo(&rack()));

    // The number of the last sample on VEL-KF-0001: 101040 for 40, or 101024 for 24, which is the
    // sample at index 23.
    searchNumber(QString::number(101000 + count));
    onBatchForm = {weighOutsideTheBatch};
    rack().bttn_Nav_Click(2);
    ASSERT_EQ(shown(), "VEL-KF-0001");
    // The form turns to the page holding the sample and opens it, drawn in white.
    EXPECT_EQ(session.Curr_PosIndex, count - 1);
    EXPECT_EQ(positionsShown(), range(20, count - 1));
    EXPECT_EQ(rack().shp_sample[count - 1]->fillColor(), colours.clrWhite);
}

INSTANTIATE_TEST_SUITE_P(Positions, RackViewPages, ::testing::Values(24, 40));

TEST_F(RackView, PrevAndNextAtBothEndsOfTheList)
{
    chooseGroup("KF");
    EXPECT_EQ(shown(), "VEL-KF-0001");
    EXPECT_EQ(navigation(), "-NF");
    rack().bttn_Nav_Click(1);
    EXPECT_EQ(shown(), "VEL-KF-0002");
    EXPECT_EQ(navigation(), "PNF");
    rack().bttn_Nav_Click(1);
    EXPECT_EQ(shown(), "VEL-MIX-0001");
    EXPECT_EQ(navigation(), "P-F");
    rack().bttn_Nav_Click(0);
    EXPECT_EQ(shown(), "VEL-KF-0002");
    rack().bttn_Nav_Click(0);
    EXPECT_EQ(shown(), "VEL-KF-0001");
    EXPECT_EQ(navigation(), "-NF");
    // Stepped past either end (as a refreshed list can leave it), the form takes the first rack.
    rack().bttn_Nav_Click(0);
    EXPECT_EQ(shown(), "VEL-KF-0001");
    // Three NEXT clicks from the first rack go past the last rack, so the form falls back to the
    // first rack.
    rack().bttn_Nav_Click(1);
    rack().bttn_Nav_Click(1);
    rack().bttn_Nav_Click(1);
    EXPECT_EQ(shown(), "VEL-KF-0001");
    // Only the rack on screen is held; every rack passed on the way was given back.
    EXPECT_EQ(holder("VEL-KF-0001").toString(), "SCALE");
    EXPECT_TRUE(holder("VEL-KF-0002").isNull());
    EXPECT_TRUE(holder("VEL-MIX-0001").isNull());
}

TEST_F(RackView, OneRackInTheListHidesAllNavigation)
{
    chooseGroup("SPECGRAVITY");
    EXPECT_EQ(navigation(), "-NF");
    // Under the URGENT filter the list holds a single rack, so NEXT lands on it with every
    // navigation button hidden.
    session.Priority_Filter = "URGENT";
    rack().bttn_Nav_Click(1);
    EXPECT_EQ(shown(), "VEL-SG-0001");
    EXPECT_EQ(navigation(), "---");
}

TEST_F(RackView, EmptyListKeepsTheRackOnScreenGivenBack)
{
    chooseGroup("TAN Man");
    const QString before = shown();
    // TAN Man has no CRITICAL rack: the search still runs, but the rack stays on screen and is
    // given back.
    session.Priority_Filter = "CRITICAL";
    dialogs.searches.clear();
    rack().bttn_Nav_Click(1);
    EXPECT_EQ(dialogs.searches.size(), 1);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(rack().lbl_rackDesc->text(), before);
    EXPECT_TRUE(holder(before).isNull());
}

TEST_F(RackView, SearchByListOpensTheChosenRack)
{
    chooseGroup("KF");
    // Row 2 of the list, VEL-MIX-0001 here, is chosen once FIND opens the search form.
    searchRow(2);
    dialogs.searches.clear();
    rack().bttn_Nav_Click(2);
    ASSERT_EQ(dialogs.searches.size(), 1);
    EXPECT_EQ(dialogs.searches.first().sMode, "FIND");
    EXPECT_TRUE(dialogs.searches.first().bFind);
    EXPECT_EQ(shown(), "VEL-MIX-0001");
    EXPECT_EQ(holder("VEL-MIX-0001").toString(), "SCALE");
    EXPECT_TRUE(holder("VEL-KF-0001").isNull());
    // P-F means a previous rack exists, but the last rack in the list has no next.
    EXPECT_EQ(navigation(), "P-F");
    EXPECT_EQ(session.Curr_PosIndex, -1);
}

TEST_F(RackView, SearchByNumberOpensThePositionOfTheSample)
{
    chooseGroup("KF");
    searchNumber("102005");
    onBatchForm = {weighOutsideTheBatch};
    rack().bttn_Nav_Click(2);
    EXPECT_EQ(shown(), "VEL-KF-0002");
    EXPECT_EQ(holder("VEL-KF-0002").toString(), "SCALE");
    // A rack reached by a sample number shows only FIND.
    EXPECT_EQ(navigation(), "--F");
    // Sample 00102005 sits at index 4, and all three session sample ids take its number.
    EXPECT_EQ(session.Curr_PosIndex, 4);
    EXPECT_EQ(session.Rack_SampleId, "00102005");
    EXPECT_EQ(session.Curr_SampleId, "00102005");
    EXPECT_EQ(session.Sel_SampleId, "00102005");
    EXPECT_FALSE(session.Rack_Saved);
    EXPECT_EQ(rack().shp_sample[4]->fillColor(), colours.clrWhite);
    EXPECT_EQ(rack().img_save->property("look").toString(), "on");
}

TEST_F(RackView, SearchByANumberNotFoundOrOnTheRackShownKeepsTheRack)
{
    chooseGroup("KF");
    // One number that matches no waiting KF sample and one already on the rack shown; both are
    // padded to eight digits in the messages.
    const std::pair<const char*, const char*> numbers[] = {
        {"123", "Work order 00000123 has no sample waiting to be weighed in test group KF. Check the number."},
        {"101005", "Work order 00101005 is on rack VEL-KF-0001, which is on the screen now."}};
    for (const auto& [digits, said] : numbers) {
        SCOPED_TRACE(digits);
        searchNumber(QString::fromLatin1(digits));
        dialogs.alerts.clear();
        rack().bttn_Nav_Click(2);
        EXPECT_EQ(dialogs.alerts, QStringList{QString::fromLatin1(said)});
        EXPECT_EQ(shown(), "VEL-KF-0001");
        EXPECT_EQ(rack().lbl_rackDesc->text(), "VEL-KF-0001");
        EXPECT_EQ(session.Curr_PosIndex, -1);
        // Left without a choice: the rack stays on screen, already given back.
        EXPECT_TRUE(holder("VEL-KF-0001").isNull());
    }
}

TEST_F(RackView, OpenSamplePositionFindsTheNumberOnTheSecondLineOfTheLabel)
{
    chooseGroup("KF");
    // A number on no label of the rack opens nothing; 00101007 is on the label at index 6 and
    // opens there.
    rack().Open_Sample_Position("00109999");
    EXPECT_EQ(session.Curr_PosIndex, -1);
    onBatchForm = {weighOutsideTheBatch};
    rack().Open_Sample_Position("00101007");
    EXPECT_EQ(session.Curr_PosIndex, 6);
    EXPECT_EQ(session.Rack_SampleId, "00101007");
}

TEST_F(RackView, PriorityIconsShowTheWaitingPrioritiesLeftAlignedInDatabaseOrder)
{
    chooseGroup("KF");
    // The icons are listed in the order the test expects; their left edges must rise in that same
    // order.
    const std::array<ui::TouchLabel*, 4> order = {rack().img_critical, rack().img_urgent, rack().img_rush,
                                                  rack().img_retest};
    QList<int> edges;
    for (ui::TouchLabel* icon : order) {
        EXPECT_TRUE(icon->isVisibleTo(&rack())) << icon->objectName().toStdString();
        EXPECT_EQ(icon->property("look").toString(), "idle");
        edges << icon->x();
    }
    EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));
    EXPECT_TRUE(rack().img_Priority->isVisibleTo(&rack()));

    // TAN Auto waits only on CRITICAL and RETEST, so the visible icons close up to the left and
    // RETEST takes the second slot.
    chooseGroup("TAN Auto");
    EXPECT_EQ(rack().img_critical->x(), edges[0]);
    EXPECT_EQ(rack().img_retest->x(), edges[1]);
    EXPECT_TRUE(rack().img_critical->isVisibleTo(&rack()));
    EXPECT_TRUE(rack().img_retest->isVisibleTo(&rack()));
    EXPECT_FALSE(rack().img_urgent->isVisibleTo(&rack()));
    EXPECT_FALSE(rack().img_rush->isVisibleTo(&rack()));
}

// Each waiting position says its priority in words besides its border colour; a weighed one does not.
TEST_F(RackView, EachWaitingPositionSaysItsPriorityInWords)
{
    chooseGroup("KF");
    ASSERT_EQ(shown(), "VEL-KF-0001");
    // Each pair gives a cell index and the word it must show; cells 0 and 5 show none, while 16 to
    // 19 show one priority each.
    const std::pair<int, const char*> cells[] = {{0, ""},          {5, ""},        {16, "RUSH"},
                                                 {17, "CRITICAL"}, {18, "URGENT"}, {19, "RETEST"}};
    for (const auto& [index, word] : cells)
        EXPECT_EQ(rack().lbl_Priority[index]->text(), QString::fromLatin1(word)) << index;
}

TEST_F(RackView, PriorityIconFiltersTheRacksOffered)
{
    chooseGroup("KF");
    QStringList offered;
    // The action records every rack the list offers, then double-clicks row 1.
    searchActions.append([&offered](Form_Search& form) {
        for (int i = 0; i < form.lst_os->count(); ++i)
            offered << form.lst_os->item(i)->text();
        form.lst_os->setCurrentRow(1);
        form.lst_os_DblClick();
    });
    dialogs.searches.clear();
    rack().Find_Priority_Racks("URGENT");
    EXPECT_EQ(session.Priority_Filter, "URGENT");
    // The URGENT filter offers both KF racks, and row 1 is VEL-KF-0002.
    EXPECT_EQ(offered, QStringList({"VEL-KF-0001", "VEL-KF-0002"}));
    ASSERT_EQ(dialogs.searches.size(), 1);
    EXPECT_EQ(dialogs.searches.first().sMode, "FIND");
    EXPECT_EQ(shown(), "VEL-KF-0002");
    EXPECT_EQ(rack().img_urgent->property("look").toString(), "on");
    // One chip lit: ALL goes out while a priority filters the racks.
    EXPECT_EQ(rack().img_Priority->property("look").toString(), "idle");

    // Under RUSH, row 0 is VEL-KF-0001.
    searchRow(0);
    rack().Find_Priority_Racks("RUSH");
    EXPECT_EQ(session.Priority_Filter, "RUSH");
    EXPECT_EQ(shown(), "VEL-KF-0001");
    EXPECT_EQ(rack().img_rush->property("look").toString(), "on");
    EXPECT_EQ(rack().img_urgent->property("look").toString(), "idle");

    // The icon without a priority shows every rack again, stepping back from the rack shown.
    dialogs.searches.clear();
    // The icon without a priority clears the filter and runs a PREV search, which stays on
    // VEL-KF-0001 and raises no alert.
    rack().img_Priority_Click();
    EXPECT_EQ(session.Priority_Filter, "");
    ASSERT_EQ(dialogs.searches.size(), 1);
    EXPECT_EQ(dialogs.searches.first().sMode, "PREV");
    EXPECT_EQ(shown(), "VEL-KF-0001");
    EXPECT_EQ(rack().img_rush->property("look").toString(), "idle");
    EXPECT_EQ(rack().img_Priority->property("look").toString(), "on");
    EXPECT_EQ(dialogs.alerts, QStringList());
}

// The filter in force beforehand, the priority touched, and whether TAN Man has waiting racks of
// that priority.
struct PriorityCase {
    const char* name;
    const char* filterBefore;
    const char* touched;
    bool found;
};

void PrintTo(const PriorityCase& c, std::ostream* os) { *os << c.name; }

class RackViewPriority : public RackView, public ::testing::WithParamInterface<PriorityCase> {};

// TAN Man has a RUSH rack and no CRITICAL one; the answer is about the priority touched, whatever
// filter was in force before.
TEST_P(RackViewPriority, NoRecordsFoundWhenThePriorityTouchedHasNoWaitingRacks)
{
    chooseGroup("TAN Man");
    const QString before = shown();
    session.Priority_Filter = QString::fromLatin1(GetParam().filterBefore);
    dialogs.searches.clear();
    searchRow(0);
    rack().Find_Priority_Racks(QString::fromLatin1(GetParam().touched));
    // When racks exist, the filter switches to the priority touched and one search runs. Otherwise
    // only the alert appears, and the filter, the rack and its holder stay as they were.
    if (GetParam().found) {
        EXPECT_EQ(dialogs.alerts, QStringList());
        EXPECT_EQ(session.Priority_Filter, QString::fromLatin1(GetParam().touched));
        EXPECT_EQ(dialogs.searches.size(), 1);
    } else {
        EXPECT_EQ(dialogs.alerts, QStringList{"No records found!"});
        EXPECT_EQ(session.Priority_Filter, QString::fromLatin1(GetParam().filterBefore));
        EXPECT_EQ(dialogs.searches.size(), 0);
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(holder(before).toString(), "SCALE");
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, RackViewPriority,
                         ::testing::Values(PriorityCase{"NoneWithoutFilter", "", "CRITICAL", false},
                                           PriorityCase{"NoneWithAFilterThatHasRacks", "RUSH", "CRITICAL", false},
                                           PriorityCase{"SomeWithoutFilter", "", "RUSH", true},
                                           PriorityCase{"SomeWithAFilterThatHasNone", "URGENT", "RUSH", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RackView, PriorityIconsWithoutATestGroupDoNothing)
{
    dialogs.searches.clear();
    // With no test group chosen, the ALL icon is hidden and its click opens no search.
    rack().img_Priority_Click();
    EXPECT_EQ(dialogs.searches.size(), 0);
    EXPECT_FALSE(rack().img_Priority->isVisibleTo(&rack()));
}

TEST_F(RackView, TbnSampleWithoutAnInstrumentIsNotOpened)
{
    chooseGroup("TBN");
    // With no TBN instrument set, a touch on a waiting position opens no sample.
    ASSERT_EQ(session.TBN_Instrument, "");
    rack().lbl_Sample_Click(firstPosition("READY"));
    EXPECT_EQ(session.Curr_PosIndex, -1);
    EXPECT_EQ(session.Rack_SampleId, "");
}

TEST_F(RackView, ExitByTheLabelAsksFirstAndStaysWhenTheQuestionIsClosed)
{
    chooseGroup("KF");
    openWaitingSample();
    QSignalSpy ended(station.get(), &Station::programEnded);
    // Answer 2 closes the question, so the exit is abandoned and the rack stays held; answer 7
    // then ends the program and gives the rack back.
    dialogs.yesNoAnswers = {2};
    rack().lbl_Exit_Click();
    EXPECT_EQ(dialogs.questions.last(), SaveQuestion);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(holder("VEL-KF-0001").toString(), "SCALE");

    dialogs.yesNoAnswers = {7};
    rack().lbl_Exit_Click();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(holder("VEL-KF-0001").isNull());
}

// A rack on which only the listed positions wait, the position searched from, and the position
// expected back.
struct NextCase {
    const char* name;
    const char* ready; // positions shown as waiting, e.g. "3" or "3,7"
    int from;
    int next;
};

void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }

class RackViewNextPosition : public RackView, public ::testing::WithParamInterface<NextCase> {};

TEST_P(RackViewNextPosition, LooksAfterThePositionThenFromTheStart)
{
    // Every position is tagged DONE first, so only the listed ones count as waiting.
    for (int i = 0; i < Form_Rack::Positions; ++i)
        rack().lbl_sample[i]->setProperty("tag", QStringLiteral("DONE"));
    for (const QString& ready : QString::fromLatin1(GetParam().ready).split(',', Qt::SkipEmptyParts))
        rack().lbl_sample[ready.toInt()]->setProperty("tag", QStringLiteral("READY"));
    EXPECT_EQ(rack().Get_Next_Rack_Position(GetParam().from), GetParam().next);
}

// Expected results: with 3, 7 and 12 waiting, a search from 7 finds 12; with only 3 waiting, a
// search from 19 wraps round to 3. With none waiting, or only the position itself, the position
// given comes back, and -1 stays -1.
INSTANTIATE_TEST_SUITE_P(Racks, RackViewNextPosition,
                         ::testing::Values(NextCase{"OnlyWaitingBefore", "3", 19, 3},
                                           NextCase{"NoneWaiting", "", 19, 19},
                                           NextCase{"NextAfter", "3,7,12", 7, 12},
                                           NextCase{"ItselfSkipped", "7", 7, 7},
                                           NextCase{"NoPosition", "3", -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The station the employee works at, the three status tags of the open position, and whether that
// position must then be drawn complete.
struct ProgressCase {
    const char* name;
    const char* station;
    const char* screen;
    const char* water;
    const char* picture;
    bool complete;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class RackViewProgress : public RackView, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(RackViewProgress, CompletePositionTakesTheBorderOfADonePosition)
{
    chooseGroup("KF");
    const int index = openWaitingSample();
    ASSERT_EQ(session.Curr_PosIndex, index);
    const ProgressCase& c = GetParam();
    // The station and the three tags are set directly; lbl_status_update then redraws the border
    // from them.
    station->employee().Station = QString::fromLatin1(c.station);
    rack().img_sample_status_screen[index]->setProperty("tag", QString::fromLatin1(c.screen));
    rack().img_sample_status_water[index]->setProperty("tag", QString::fromLatin1(c.water));
    rack().img_sample_status_picture[index]->setProperty("tag", QString::fromLatin1(c.picture));
    rack().lbl_status_update();
    // An active position whose sample kept its loaded status is drawn done in midnight blue; a
    // waiting first run of normal priority has a green border.
    EXPECT_EQ(rack().shp_sample[index]->borderColor(), c.complete ? colours.clrMidnight : QColor(65, 203, 81));
}

// SCREENING needs all three tags done, SPAT needs only water, VISUAL needs screen and picture, and
// SCALE never counts as complete.
INSTANTIATE_TEST_SUITE_P(
    Stations, RackViewProgress,
    ::testing::Values(ProgressCase{"ScreeningAllDone", "SCREENING", "done", "done", "done", true},
                      ProgressCase{"ScreeningPictureMissing", "SCREENING", "done", "done", "ready", false},
                      ProgressCase{"SpatWaterDone", "SPAT", "ready", "done", "ready", true},
                      ProgressCase{"VisualScreenAndPictureDone", "VISUAL", "done", "ready", "done", true},
                      ProgressCase{"VisualPictureMissing", "VISUAL", "done", "done", "ready", false},
                      ProgressCase{"ScaleNeverComplete", "SCALE", "done", "done", "done", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ws::station::test
