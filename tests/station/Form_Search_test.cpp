/*
 * Drives the station's search form on a station that is logged in with the KF test group chosen,
 * then checks what each button leaves behind. It checks the form's public fields, the SearchResult
 * from result(), the session and the statements in the lab journal. FIND openings are driven
 * through the digit pad, Go, Clear, Refresh and the list buttons. NEXT and PREV openings arm
 * Timer1, and each test calls its tick by hand to pick the neighbour of the rack on screen. A
 * QSignalSpy on finished counts how often the dialog closed.
 */
#include "StationFixture.h"

#include "core/Session.h"
#include "labdb/LabJournal.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>

namespace ws::station::test {
namespace {

// The racks listed for the KF group, in list order. The step tests use indexOf on it to check the
// index a result carries, so VEL-MIX-0001 is expected at 2.
const QStringList KfRacks{"VEL-KF-0001", "VEL-KF-0002", "VEL-MIX-0001"};

// The search form on a station logged in with the test group KF chosen, so that VEL-KF-0001, the
// first of the three KF racks, is on screen.
class SearchForm : public StationFixture {
protected:
    // The form is built only after the group is chosen. A fatal ASSERT here skips the test body,
    // so no test runs unless VEL-KF-0001 is the rack shown, which the step cases start from.
    void SetUp() override
    {
        StationFixture::SetUp();
        start();
        loginVerified();
        chooseGroup("KF");
        ASSERT_EQ(station->rack().Rack_Desc(), "VEL-KF-0001");
        form = std::make_unique<Form_Search>(station->services());
        // QDialog::finished is emitted whenever the dialog is done, so closed->count() counts
        // closes whatever result they carry.
        closed = std::make_unique<QSignalSpy>(form.get(), &QDialog::finished);
    }

    void TearDown() override
    {
        // The spy watches the form, so it goes first. Both go before the fixture tears down the
        // station whose services the form was built with.
        closed.reset();
        form.reset();
        StationFixture::TearDown();
    }

    void open(const QString& mode, const QString& preset = QString())
    {
        // The third field is true only for FIND. preset is empty unless a test names a rack to
        // select or take.
        form->Open(core::SearchRequest{preset, mode, mode == "FIND"});
    }

    void type(const QString& digits)
    {
        // Each character becomes one key press through its digitValue, so "102005" presses six
        // keys.
        for (QChar digit : digits)
            form->lbl_no_Click(digit.digitValue());
    }

    QStringList listed() const
    {
        // Collects the row texts in order so a whole list can be compared with one QStringList.
        QStringList texts;
        for (int i = 0; i < form->lst_os->count(); ++i)
            texts << form->lst_os->item(i)->text();
        return texts;
    }

    // The last statement the station sent that contains the text.
    QString lastStatementWith(const QString& text)
    {
        // Walks the journal from the newest entry back, so the latest match wins. It returns an
        // empty string when nothing matches, which makes a contains check fail.
        const QList<labdb::JournalEntry> entries = lab->journal().entries();
        for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
            if (entry->statement.contains(text))
                return entry->statement;
        }
        return QString();
    }

    std::unique_ptr<Form_Search> form;
    std::unique_ptr<QSignalSpy> closed;
};

// keys are pressed one by one, typed is what txt_wo shows before Go, and searched is the padded
// number shown after Go and sent in the query.
struct PadCase {
    const char* name;
    const char* keys;
    const char* typed;
    const char* searched;
};

// gtest prints a parameter through this, so a failure names the case instead of dumping the
// struct's bytes.
void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }

class SearchFormPad : public SearchForm, public ::testing::WithParamInterface<PadCase> {};

// After Go the field holds the zero-padded number, for example "123" becomes "00000123", and
// Get_RackSample carries it as @lab_number. No case here finds a sample, so the form stays open
// with no rack chosen.
TEST_P(SearchFormPad, PadsTheNumberToEightDigitsAndStaysOpenWhenItIsNotFound)
{
    open("FIND");
    type(QString::fromLatin1(GetParam().keys));
    EXPECT_EQ(form->txt_wo->text(), QString::fromLatin1(GetParam().typed));
    form->lbl_Go_Click();
    const QString number = QString::fromLatin1(GetParam().searched);
    EXPECT_EQ(form->txt_wo->text(), number);
    EXPECT_TRUE(lastStatementWith("Get_RackSample").contains("@lab_number = '" + number + "'"));
    EXPECT_EQ(closed->count(), 0);
    EXPECT_EQ(form->sRack, "");
    EXPECT_FALSE(form->bSampleFound);
}

// NinthDigitIgnored shows the field taking at most eight digits, dropping the ninth key. The
// lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Numbers, SearchFormPad,
                         ::testing::Values(PadCase{"ThreeDigits", "123", "123", "00000123"},
                                           PadCase{"NinthDigitIgnored", "123456789", "12345678", "12345678"},
                                           PadCase{"Zero", "0", "0", "00000000"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchForm, ClearEmptiesTheNumberAndGoThenAsksNothing)
{
    open("FIND");
    type("45");
    form->lbl_Clear_Click();
    EXPECT_EQ(form->txt_wo->text(), "");
    // The journal size before Go is kept so that the comparison after it proves Go on an empty
    // field sends no statement at all.
    const qsizetype sent = lab->journal().entries().size();
    form->lbl_Go_Click();
    EXPECT_EQ(lab->journal().entries().size(), sent);
    EXPECT_EQ(closed->count(), 0);
}

// "102005" pads to "00102005", which the test data places on VEL-KF-0002, not on the rack shown.
// The form closes with that rack and reports the sample found. The index is -1 because nothing was
// picked from the list.
TEST_F(SearchForm, NumberOnAnotherRackChoosesThatRack)
{
    open("FIND");
    type("102005");
    form->lbl_Go_Click();
    EXPECT_EQ(closed->count(), 1);
    const core::SearchResult result = form->result();
    EXPECT_EQ(result.sRack, "VEL-KF-0002");
    EXPECT_TRUE(result.bSampleFound);
    EXPECT_EQ(result.sWorkOrder, "00102005");
    EXPECT_EQ(result.iIndex, -1);
}

// "101005" finds its sample on VEL-KF-0001, the rack already shown, so the form reports no rack
// and stays open.
TEST_F(SearchForm, NumberOnTheRackShownLeavesTheFormOpen)
{
    open("FIND");
    type("101005");
    form->lbl_Go_Click();
    EXPECT_EQ(closed->count(), 0);
    EXPECT_EQ(form->sRack, "");
    EXPECT_FALSE(form->bSampleFound);
}

// Each row carries its rack id under Qt::UserRole, here 101, 102 and 107. The first row starts
// selected, and a FIND opening never arms Timer1.
TEST_F(SearchForm, ListsTheWaitingRacksOfTheTestGroupWithTheirIds)
{
    open("FIND");
    EXPECT_EQ(listed(), KfRacks);
    QList<int> ids;
    for (int i = 0; i < form->lst_os->count(); ++i)
        ids << form->lst_os->item(i)->data(Qt::UserRole).toInt();
    EXPECT_EQ(ids, QList<int>({101, 102, 107}));
    EXPECT_EQ(form->lst_os->currentRow(), 0);
    EXPECT_FALSE(form->Timer1.isActive());
}

// The URGENT filter drops VEL-MIX-0001 from the list, and the preset VEL-KF-0002 is selected at
// row 1 of the two left.
TEST_F(SearchForm, ListFollowsThePriorityFilterAndSelectsThePresetRack)
{
    session.Priority_Filter = "URGENT";
    open("FIND", "VEL-KF-0002");
    EXPECT_EQ(listed(), QStringList({"VEL-KF-0001", "VEL-KF-0002"}));
    EXPECT_EQ(form->lst_os->currentRow(), 1);
}

// The filter is changed after opening, so only the refresh can apply it. The row selected before,
// VEL-KF-0002, is still current after the list is filled again.
TEST_F(SearchForm, RefreshFillsTheListAgainKeepingTheSelection)
{
    open("FIND");
    form->lst_os->setCurrentRow(1);
    session.Priority_Filter = "URGENT";
    form->lbl_Refresh_Click();
    EXPECT_EQ(listed(), QStringList({"VEL-KF-0001", "VEL-KF-0002"}));
    EXPECT_EQ(form->lst_os->currentItem()->text(), "VEL-KF-0002");
    EXPECT_EQ(closed->count(), 0);
}

TEST_F(SearchForm, ChoosingFromTheListGivesTheEntryItsIndexAndThePlaceInTheList)
{
    // Each pass reopens the form and closes it by one of the two ways, which is why two closes are
    // counted at the end.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "lbl_getRack" : "double-click");
        open("FIND");
        form->lst_os->setCurrentRow(2);
        if (way == 0)
            form->lbl_getRack_Click();
        else
            form->lst_os_DblClick();
        const core::SearchResult result = form->result();
        EXPECT_EQ(result.sRack, "VEL-MIX-0001");
        EXPECT_EQ(result.iIndex, 2);
        EXPECT_EQ(result.iListCount, 3);
        EXPECT_EQ(result.iListPlace, 2);
        EXPECT_FALSE(result.bSampleFound);
    }
    EXPECT_EQ(closed->count(), 2);
}

// Opening moves AppState from ACTIVE to IDLE. Exit after 90 s restores ACTIVE and stamps
// LastActivity with the clock's current time, so the time spent in the form counts as activity.
TEST_F(SearchForm, ExitChoosesNothingAndGivesTheStateBack)
{
    ASSERT_EQ(session.AppState, "ACTIVE");
    open("FIND");
    EXPECT_EQ(session.AppState, "IDLE");
    clock->advanceMs(90 * 1000);
    form->lbl_exit_Click();
    EXPECT_EQ(closed->count(), 1);
    EXPECT_EQ(form->sRack, "");
    EXPECT_EQ(form->iIndex, -1);
    EXPECT_EQ(session.AppState, "ACTIVE");
    EXPECT_EQ(session.LastActivity, clock->now());
}

TEST_F(SearchForm, KeptFormStartsAfreshAtEveryOpening)
{
    // The station keeps one form and reuses it. Every field the first search filled, such as
    // bSampleFound and sWorkOrder, must be cleared by the second Open.
    Form_Search& kept = station->search();
    kept.Open(core::SearchRequest{QString(), "FIND", true});
    for (int digit : {1, 0, 2, 0, 0, 5})
        kept.lbl_no_Click(digit);
    kept.lbl_Go_Click();
    ASSERT_TRUE(kept.bSampleFound);
    ASSERT_EQ(session.AppState, "ACTIVE");

    session.Priority_Filter = "URGENT";
    // With the URGENT filter the list holds two racks. NEXT from VEL-KF-0001 then takes
    // VEL-KF-0002 on the tick, and AppState returns to ACTIVE only then.
    kept.Open(core::SearchRequest{QString(), "NEXT", false});
    EXPECT_EQ(kept.txt_wo->text(), "");
    EXPECT_EQ(kept.sWorkOrder, "");
    EXPECT_EQ(kept.sRack, "");
    EXPECT_EQ(kept.iIndex, -1);
    EXPECT_FALSE(kept.bSampleFound);
    EXPECT_EQ(kept.lst_os->count(), 2);
    EXPECT_EQ(session.AppState, "IDLE");
    kept.Timer1_Timer();
    EXPECT_EQ(kept.sRack, "VEL-KF-0002");
    EXPECT_EQ(session.AppState, "ACTIVE");
}

// shown is set as the rack on screen before opening, saved becomes session.Rack_Saved, and taken
// is the sRack the tick must choose.
struct StepCase {
    const char* name;
    const char* mode;
    const char* shown; // the rack on screen
    bool saved;        // Rack_Saved
    const char* preset;
    const char* taken;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class SearchFormStep : public SearchForm, public ::testing::WithParamInterface<StepCase> {};

// A NEXT or PREV opening arms a single-shot 1000 ms Timer1 and closes nothing by itself. The tick,
// called by hand, stops the timer and closes once. The index it reports equals the rack's place in
// KfRacks and in the list.
TEST_P(SearchFormStep, TakesTheNeighbourOfTheRackShownOrTheFirstRack)
{
    const StepCase& step = GetParam();
    station->rack().setRack_Desc(QString::fromLatin1(step.shown));
    session.Rack_Saved = step.saved;
    open(QString::fromLatin1(step.mode), QString::fromLatin1(step.preset));
    EXPECT_TRUE(form->Timer1.isActive());
    EXPECT_TRUE(form->Timer1.isSingleShot());
    EXPECT_EQ(form->Timer1.interval(), 1000);
    EXPECT_EQ(closed->count(), 0);
    form->Timer1_Timer();
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(closed->count(), 1);
    const core::SearchResult result = form->result();
    EXPECT_EQ(result.sRack, QString::fromLatin1(step.taken));
    EXPECT_EQ(result.iIndex, KfRacks.indexOf(result.sRack));
    EXPECT_EQ(result.iListPlace, result.iIndex);
    EXPECT_EQ(result.iListCount, 3);
}

// In these cases NEXT wraps from the last rack to the first, but PREV on the first rack stays
// there. A saved result or an unlisted rack starts from the top. A preset rack is taken whatever
// is shown.
INSTANTIATE_TEST_SUITE_P(
    Modes, SearchFormStep,
    ::testing::Values(StepCase{"NextFromTheFirst", "NEXT", "VEL-KF-0001", false, "", "VEL-KF-0002"},
                      StepCase{"NextFromTheLastTakesTheFirst", "NEXT", "VEL-MIX-0001", false, "", "VEL-KF-0001"},
                      StepCase{"PrevFromTheSecond", "PREV", "VEL-KF-0002", false, "", "VEL-KF-0001"},
                      StepCase{"PrevFromTheLast", "PREV", "VEL-MIX-0001", false, "", "VEL-KF-0002"},
                      StepCase{"PrevFromTheFirstTakesTheFirst", "PREV", "VEL-KF-0001", false, "", "VEL-KF-0001"},
                      StepCase{"SavedResultStartsFromTheTop", "NEXT", "VEL-KF-0002", true, "", "VEL-KF-0001"},
                      StepCase{"RackNotListedStartsFromTheTop", "NEXT", "VEL-DONE-0001", false, "", "VEL-KF-0001"},
                      StepCase{"PresetRackIsTaken", "NEXT", "VEL-KF-0001", false, "VEL-MIX-0001", "VEL-MIX-0001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchForm, EmptyListWaitsForTheOperatorAndItsStepChoosesNothing)
{
    // A filter that matches nothing leaves the list empty. The timer is then not armed, and
    // getRack does nothing. A manual tick still closes the form, with no rack and index -1.
    session.Priority_Filter = "NO SUCH PRIORITY";
    open("NEXT");
    EXPECT_EQ(form->lst_os->count(), 0);
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(closed->count(), 0);
    form->lbl_getRack_Click();
    EXPECT_EQ(closed->count(), 0);
    form->Timer1_Timer();
    EXPECT_EQ(closed->count(), 1);
    EXPECT_EQ(form->sRack, "");
    EXPECT_EQ(form->iIndex, -1);
}

} // namespace
} // namespace ws::station::test
