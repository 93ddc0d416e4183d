/*
 * Checks the window that waits for a stable balance reading. It is built on the fixture's services
 * and scale, with a callable giving the station code. Balance lines come through send or
 * port->feed, and Timer1_Timer is called by hand to play the window's tick, which updates
 * lbl_Reading and lbl_Wait. A stable gram reading that arrives after the window opens is emitted
 * once through stableWeight. Cancel, or Escape before any reading, emits cancelled instead. The
 * fixture's clock is advanced to make the balance look silent.
 */
#include "station/Form_StableResult.h"

#include "BalanceFormsFixture.h"

#include <QLabel>
#include <QSignalSpy>

using namespace ws;
using namespace ws::station;

namespace {

class StableResult : public station::testing::BalanceFormsFixture {
protected:
    Form_StableResult& open(const QString& station = QStringLiteral("SCALE"))
    {
        // The code is kept in a member and read through the lambda, so the form gets the value
        // whenever it asks. The spies are made after construction, so they count only what happens
        // after opening.
        stationCode = station;
        form = std::make_unique<Form_StableResult>(services, scale, [this] { return stationCode; },
                                                   &owner);
        handed = std::make_unique<QSignalSpy>(form.get(), &Form_StableResult::stableWeight);
        cancelled = std::make_unique<QSignalSpy>(form.get(), &Form_StableResult::cancelled);
        owner.show();
        form->show();
        return *form;
    }

    QLabel* label(const char* name)
    {
        auto* found = form->findChild<QLabel*>(QString::fromLatin1(name));
        // Records a failure naming the label but still returns nullptr to the caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QWidget owner;
    QString stationCode;
    std::unique_ptr<Form_StableResult> form;
    std::unique_ptr<QSignalSpy> handed;
    std::unique_ptr<QSignalSpy> cancelled;
};

TEST_F(StableResult, UnsettledReadingsHandNothingOver)
{
    open();
    // Only the last unsettled reading is shown, as "12.3400 g", and the wait text stays the same.
    for (const char* value : {"12.1000", "12.3000", "12.3400"}) {
        send(false, value);
        form->Timer1_Timer();
    }
    EXPECT_EQ(handed->count(), 0);
    EXPECT_EQ(cancelled->count(), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(label("lbl_Wait")->text(), QStringLiteral("Waiting for a stable weight\u2026"));
    EXPECT_EQ(label("lbl_Reading")->text(), "12.3400 g");
}

// The stable reading is handed over on arrival, without a tick. Later stable readings are not
// handed over again. The value is the raw field right-justified to twelve characters: five blanks,
// then "12.3456".
TEST_F(StableResult, TheFirstStableReadingIsHandedOverOnceAsItArrives)
{
    open();
    send(false, "12.3400");
    form->Timer1_Timer();
    send(true, "12.3456");
    ASSERT_EQ(handed->count(), 1);
    send(true, "12.3457");
    form->Timer1_Timer();
    form->Timer1_Timer();
    send(true, "12.3458");
    form->Timer1_Timer();
    ASSERT_EQ(handed->count(), 1);
    EXPECT_EQ(handed->at(0).at(0).toString(), "     12.3456");

    // The owner closes the window once it has the weight: that is no cancel.
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(cancelled->count(), 0);
    EXPECT_EQ(handed->count(), 1);
}

// A stable line that arrived before opening is never handed over, even after 4 s. Only a stable
// line arriving after opening is.
TEST_F(StableResult, AReadingFromBeforeTheWaitIsNeverHandedOver)
{
    send(true, "5.0000");
    open();
    form->Timer1_Timer();
    // The balance says nothing more, but is still counted as live.
    clock.advanceMs(4000);
    form->Timer1_Timer();
    EXPECT_EQ(handed->count(), 0);
    EXPECT_TRUE(form->isVisible());
    send(true, "5.1000");
    ASSERT_EQ(handed->count(), 1);
    EXPECT_EQ(handed->at(0).at(0).toString(), "      5.1000");
}

// An error reply or another unit is said while the wait goes on; the next stable weight in grams
// ends it.
struct FaultCase {
    // line is the raw bytes fed to the port, reading the expected lbl_Reading text, and said the
    // expected lbl_Wait text.
    const char* name;
    QByteArray line;
    const char* reading;
    const char* said;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class StableResultFault : public StableResult, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(StableResultFault, IsSaidAndHandsNothingOver)
{
    const FaultCase& c = GetParam();
    open();
    port->feed(c.line);
    form->Timer1_Timer();
    EXPECT_EQ(handed->count(), 0);
    EXPECT_EQ(label("lbl_Reading")->text(), c.reading);
    EXPECT_EQ(label("lbl_Wait")->text(), c.said);

    // After the fault the next stable gram line is still handed over, and lbl_Reading goes back to
    // showing grams.
    send(true, "6.2000");
    ASSERT_EQ(handed->count(), 1);
    EXPECT_EQ(handed->at(0).at(0).toString(), "      6.2000");
    EXPECT_EQ(label("lbl_Reading")->text(), "6.2000 g");
}

// "S +" is shown as OVERLOAD, "S I" as BUSY, and a stable line in kg as NOT GRAMS.
INSTANTIATE_TEST_SUITE_P(
    Replies, StableResultFault,
    ::testing::Values(
        FaultCase{"Overload", "S +\r\n", "OVERLOAD", "The balance reports an overload. Take the load off the pan."},
        FaultCase{"Busy", "S I\r\n", "BUSY",
                  "The balance is busy and sends no weight. Wait until it shows a weight again."},
        FaultCase{"Kilograms", "S S      0.0062 kg\r\n", "NOT GRAMS",
                  "The balance sends its weights in kg, not in grams. Set the balance to grams (g)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StableResult, CancelClosesAndHandsNothingOver)
{
    open();
    send(false, "3.1000");
    form->cmd_Cancel_Click();
    EXPECT_EQ(cancelled->count(), 1);
    EXPECT_FALSE(form->isVisible());
    // After the cancel, a stable reading and a tick hand nothing over. processEvents lets any
    // queued signal arrive before the count. Closing the hidden window again does not emit a
    // second cancel.
    send(true, "3.1000");
    form->Timer1_Timer();
    QCoreApplication::processEvents();
    EXPECT_EQ(handed->count(), 0);
    form->close();
    EXPECT_EQ(cancelled->count(), 1);
}

TEST_F(StableResult, ClosingTheWindowBeforeAReadingIsACancel)
{
    open();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(cancelled->count(), 1);
    EXPECT_EQ(handed->count(), 0);
}

TEST_F(StableResult, ASilentBalanceHandsOverNothingAndSaysSo)
{
    send(true, "7.0000");
    open();
    // With no line for 6 s the wait says the balance is silent and clears the reading. The next
    // stable line, seen at a tick, is still handed over.
    clock.advanceMs(6000);
    form->Timer1_Timer();
    EXPECT_EQ(handed->count(), 0);
    EXPECT_EQ(label("lbl_Wait")->text(),
              "The balance is not sending readings. Check that it is switched on and connected, "
              "or press Cancel.");
    EXPECT_TRUE(label("lbl_Reading")->text().isEmpty());
    send(true, "7.1000");
    form->Timer1_Timer();
    ASSERT_EQ(handed->count(), 1);
    EXPECT_EQ(handed->at(0).at(0).toString(), "      7.1000");
    EXPECT_EQ(label("lbl_Reading")->text(), "7.1000 g");
}

// An adapter unplugged during the wait closes its port; once it is plugged back the wait opens
// the port again by itself and takes the next stable weight.
TEST_F(StableResult, ABalancePluggedBackDuringTheWaitIsOpenedAgain)
{
    open();
    send(false, "8.0000");
    // With no port listed and the port closed, the restart the silence triggers finds nothing to
    // open. The scale finishes initializing within the 10 s wait with its port still closed.
    // Listing port 3 again lets the scale reopen it by itself.
    port->setExistingPorts({});
    port->close();
    clock.advanceMs(6000);
    form->Timer1_Timer();
    EXPECT_EQ(label("lbl_Wait")->text(),
              "The balance is not sending readings. Check that it is switched on and connected, "
              "or press Cancel.");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !scale.initializing(); }, 10000));
    EXPECT_FALSE(scale.portOpen());

    port->setExistingPorts({3});
    ASSERT_TRUE(QTest::qWaitFor([this] { return scale.portOpen(); }, 10000));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(handed->count(), 0);
    send(true, "8.1000");
    ASSERT_EQ(handed->count(), 1);
    EXPECT_EQ(handed->at(0).at(0).toString(), "      8.1000");
    EXPECT_EQ(cancelled->count(), 0);
}

TEST_F(StableResult, StaysUsableWhileItsOwnerIsDisabled)
{
    open();
    // Disabling the owner leaves the form and its Cancel enabled, and a real mouse click on Cancel
    // emits cancelled.
    owner.setEnabled(false);
    EXPECT_TRUE(form->isEnabled());
    auto* cancel = form->findChild<QWidget*>("cmd_Cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancelled->count(), 1);
}

TEST_F(StableResult, ShowingAgainWaitsAfresh)
{
    open();
    send(true, "4.0000");
    form->Timer1_Timer();
    form->close();
    // The reading 4.2000 arrives after the window is closed, and it is handed over as the second
    // weight once the window is shown again and the line turns stable.
    send(false, "4.2000");
    form->show();
    form->Timer1_Timer();
    send(true, "4.2000");
    form->Timer1_Timer();
    ASSERT_EQ(handed->count(), 2);
    EXPECT_EQ(handed->at(1).at(0).toString(), "      4.2000");
}

struct PictureCase {
    const char* station;
    bool pqm;
};

class Pictures : public StableResult, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Pictures, FollowTheStation)
{
    open(QString::fromLatin1(GetParam().station));
    // Only the exact code "PQM" shows img_PQM. "pqm" and an empty code show img_Scale. Both
    // pixmaps are loaded either way.
    EXPECT_EQ(label("img_PQM")->isVisible(), GetParam().pqm);
    EXPECT_EQ(label("img_Scale")->isVisible(), !GetParam().pqm);
    EXPECT_FALSE(label("img_PQM")->pixmap().isNull());
    EXPECT_FALSE(label("img_Scale")->pixmap().isNull());
}

INSTANTIATE_TEST_SUITE_P(Stations, Pictures,
                         ::testing::Values(PictureCase{"PQM", true}, PictureCase{"SCALE", false},
                                           PictureCase{"pqm", false}, PictureCase{"", false}));

} // namespace
