/*
 * Drives the balance panel widget against a real balance-sim process that it reaches over a
 * control socket in a temporary folder. Each test checks both what the panel shows and what the
 * simulator actually writes. The fixture starts the simulator with no settling time at 50 lines
 * per second, and then each test builds its own panel on that socket path. Controls are looked up
 * by object name, so renaming a widget breaks these tests. Each parameterised Action presses
 * controls and names the line the balance should then send; the test waits for that text in the
 * panel's sending label and, except for "silent", in the simulator's output.
 */
#include "BalancePanel.h"

#include "support/SimulatorProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using ws::balancepanel::BalancePanel;

namespace {

// A panel on a running balance-sim that settles at once.
class BalancePanelTest : public testing::Test {
public:
    BalancePanelTest()
    {
        // A constructor cannot use ASSERT_ macros, so a failed start is only recorded and the test
        // body still runs.
        EXPECT_TRUE(simulator.start({"--control", socket(), "--settle", "0", "--rate", "50"}));
    }

    // The path sits inside the fixture's temporary folder, so every test gets a fresh socket path.
    QString socket() const { return folder.filePath("balance.ctl"); }

    template <typename Control>
    Control* control(BalancePanel& panel, const char* name)
    {
        // A missing control records a failure that names it; findChild searches all descendants by
        // object name.
        auto* found = panel.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(BalancePanel& panel, const char* name) { QTest::mouseClick(control<QPushButton>(panel, name), Qt::LeftButton); }

    // What the panel shows as sent, once it shows the wanted text or at the guard limit.
    QString sendingOnceShown(BalancePanel& panel, const QString& wanted)
    {
        auto* sending = control<QLabel>(panel, "lbl_Sending");
        // qWaitFor's result is ignored on purpose: on timeout the label's last text is returned,
        // and the caller's comparison then shows what was there instead.
        QTest::qWaitFor([&] { return sending->text() == wanted; }, SimulatorProcess::guardMs);
        return sending->text();
    }

protected:
    // The folder is declared before the simulator, so it is destroyed after it, and the socket's
    // folder outlives the simulator process.
    QTemporaryDir folder;
    SimulatorProcess simulator;
};

// One control action: its name for the test label, what to do to the panel, and the line expected
// to follow.
struct Action {
    const char* name;
    std::function<void(BalancePanelTest&, BalancePanel&)> act;
    const char* sent; // what the balance then sends, without CR LF
};

// Lets gtest print a parameter by its name instead of dumping the std::function's bytes.
void PrintTo(const Action& action, std::ostream* out)
{
    *out << action.name;
}

class PanelAction : public BalancePanelTest, public testing::WithParamInterface<Action> {};

TEST_P(PanelAction, ChangesWhatTheBalanceSendsAndShowsIt)
{
    BalancePanel panel(socket());
    GetParam().act(*this, panel);
    const QString sent = QString::fromLatin1(GetParam().sent);
    EXPECT_EQ(sendingOnceShown(panel, sent), sent);
    // While switched off, the panel shows "silent" and the output has no line to look for.
    if (sent != QLatin1String("silent"))
        EXPECT_TRUE(simulator.lineWhere([&](const QByteArray& line) { return line == sent.toLatin1() + "\r\n"; }));
    // An empty reply label means the panel reported no error for the action.
    EXPECT_EQ(control<QLabel>(panel, "lbl_Reply")->text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PanelAction,
    testing::Values(
        Action {"Standard2", [](auto& t, auto& p) { t.click(p, "cmd_Load2"); }, "S S       2.00 g"},
        Action {"Standard100", [](auto& t, auto& p) { t.click(p, "cmd_Load100"); }, "S S     100.00 g"},
        Action {"SamplePreset",
                [](auto& t, auto& p) {
                    // The preset at index 2 is expected to send 5.00 g.
                    t.click(p, "cmd_Preset(2)");
                    t.click(p, "cmd_Sample");
                },
                "S S       5.00 g"},
        Action {"SampleField",
                [](auto& t, auto& p) {
                    // The sent line shows 23.417 rounded to two decimals, 23.42.
                    t.template control<QDoubleSpinBox>(p, "spn_Sample")->setValue(23.417);
                    t.click(p, "cmd_Sample");
                },
                "S S      23.42 g"},
        Action {"Tare",
                [](auto& t, auto& p) {
                    t.click(p, "cmd_Load10");
                    // Waits until the 10 g load has reached the balance, so the tare is taken at
                    // 10 g and the expected 0.00 g shows the display zeroed rather than never
                    // loaded.
                    t.sendingOnceShown(p, "S S      10.00 g");
                    t.click(p, "cmd_Tare");
                },
                "S S       0.00 g"},
        Action {"Remove",
                [](auto& t, auto& p) {
                    // Same wait as for Tare, so the removal starts from a settled 10 g.
                    t.click(p, "cmd_Load10");
                    t.sendingOnceShown(p, "S S      10.00 g");
                    t.click(p, "cmd_Remove");
                },
                "S S       0.00 g"},
        Action {"Overload", [](auto& t, auto& p) { t.template control<QComboBox>(p, "cmb_Error")->setCurrentIndex(3); },
                "S +"},
        Action {"SwitchedOff", [](auto& t, auto& p) { t.template control<QCheckBox>(p, "chk_Off")->setChecked(true); },
                "silent"}));

TEST_F(BalancePanelTest, UnstableReadingStaysDynamicUntilSwitchedBack)
{
    BalancePanel panel(socket());
    click(panel, "cmd_Load10");
    control<QCheckBox>(panel, "chk_Unstable")->setChecked(true);
    // "S D" lines are the dynamic readings the unstable setting should produce.
    EXPECT_TRUE(simulator.lineWhere([](const QByteArray& line) { return line.startsWith("S D"); }));
    control<QCheckBox>(panel, "chk_Unstable")->setChecked(false);
    // Once the box is cleared, the stable 10 g line must come back.
    EXPECT_EQ(sendingOnceShown(panel, "S S      10.00 g"), "S S      10.00 g");
}

TEST_F(BalancePanelTest, SliderAndFieldShowOneSampleWeight)
{
    BalancePanel panel(socket());
    // The slider counts hundredths of a gram: 1234 shows 12.34 in the field, and 2.5 in the field
    // moves the slider to 250.
    control<QSlider>(panel, "sld_Sample")->setValue(1234);
    EXPECT_EQ(control<QDoubleSpinBox>(panel, "spn_Sample")->value(), 12.34);
    control<QDoubleSpinBox>(panel, "spn_Sample")->setValue(2.5);
    EXPECT_EQ(control<QSlider>(panel, "sld_Sample")->value(), 250);
}

// No fixture and no simulator here: the socket path is never listened on.
TEST(BalancePanelWithoutSimulator, SaysThatNoSimulatorAnswers)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("none.ctl");
    BalancePanel panel(missing);
    const QString said = panel.findChild<QLabel*>("lbl_Reply")->text();
    // Only the prefix is fixed; the rest of the message is whatever the connection failure
    // reports.
    EXPECT_TRUE(said.startsWith(QStringLiteral("No balance simulator answers at %1: ").arg(missing))) << said.toStdString();
}

} // namespace
