/*
 * Builds the balance control window and turns each button, spin box, check box and combo entry
 * into a text command for the simulator over a SimulatorLink. Every request goes through ask(),
 * which turns the link's reply kind into a line to show: the answer text, an ended message, or an
 * unreachable message that also marks the sending label. A timer asks for "sent" and "status"
 * every PollMs milliseconds, and the constructor polls once at once so both labels fill before the
 * first tick. The last placed load is kept in placed, so setUnstable can put the same load down
 * again.
 */
#include "BalancePanel.h"

#include "balance/SimulatorLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>

namespace ws::balancepanel {

namespace {

// The standard weights of the daily check, grams.
constexpr int standards[] = {2, 10, 100};
// Sample bottles: the desired weights of the weighed test groups, grams.
constexpr double presets[] = {1.0, 2.0, 5.0, 10.0, 20.0};
// The slider moves in hundredths of a gram.
constexpr int sliderSteps = 100;
// Caps both the spin box and the slider; at 100 steps per gram the slider runs from 1 to 5000.
constexpr double largestSample = 50.0;

// Pairs a combo box caption with the argument of the "error" command; the combo index selects the
// entry, so the combo items follow the order of errorChoices.
struct ErrorChoice {
    const char* caption;
    const char* argument;
};
const ErrorChoice errorChoices[] = {
    {"Weight lines (no error)", "off"}, {"ES: syntax error", "ES"}, {"S I: busy", "I"},
    {"S +: overload", "+"},            {"S -: underload", "-"},
};

// Three decimals, so placing 2 g sends "load 2.000".
QString gramsText(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

BalancePanel::BalancePanel(const QString& socketPath, QWidget* parent)
    : QWidget(parent)
    , link(new balance::SimulatorLink(socketPath, 0, this))
    , lbl_Sending(new QLabel(this))
    , lbl_Status(new QLabel(this))
    , lbl_Reply(new QLabel(this))
    , pollTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("BalancePanel"));
    lbl_Sending->setObjectName(QStringLiteral("lbl_Sending"));
    lbl_Status->setObjectName(QStringLiteral("lbl_Status"));
    lbl_Reply->setObjectName(QStringLiteral("lbl_Reply"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(18);
    fixed.setBold(true);
    lbl_Sending->setFont(fixed);
    lbl_Sending->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbl_Status->setWordWrap(true);
    lbl_Reply->setWordWrap(true);

    auto* sending = new QGroupBox(QStringLiteral("The balance sends"), this);
    auto* sendingLayout = new QVBoxLayout(sending);
    sendingLayout->addWidget(lbl_Sending);
    sendingLayout->addWidget(lbl_Status);

    // Two columns, so that the window fits beside or under a station's window: what the balance
    // sends over the standards, the sample bottle over the balance's own controls.
    auto* layout = new QGridLayout(this);
    layout->addWidget(sending, 0, 0);
    layout->addWidget(standardsRow(), 1, 0);
    layout->addWidget(sampleBox(), 0, 1);
    layout->addWidget(balanceBox(), 1, 1);
    layout->addWidget(lbl_Reply, 2, 0, 1, 2);
    // Extra height goes to row 1, under the standards and the balance box, leaving the labels at
    // their natural size.
    layout->setRowStretch(1, 1);

    connect(link, &balance::SimulatorLink::ended, this, [this] {
        showLost(QStringLiteral("The balance simulator at %1 has ended.").arg(link->socketPath()));
    });
    connect(pollTimer, &QTimer::timeout, this, &BalancePanel::poll);
    // Started before the first poll so the timer's period counts from construction.
    pollTimer->start(PollMs);
    poll();
}

QPushButton* BalancePanel::addButton(const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    return button;
}

QWidget* BalancePanel::standardsRow()
{
    auto* box = new QGroupBox(QStringLiteral("Standard weights (daily check)"), this);
    auto* row = new QHBoxLayout(box);
    for (const int weight : standards) {
        // Gives object names cmd_Load2, cmd_Load10 and cmd_Load100.
        QPushButton* button = addButton(QStringLiteral("cmd_Load%1").arg(weight), QStringLiteral("%1 g").arg(weight));
        connect(button, &QPushButton::clicked, this, [this, weight] { place(weight); });
        row->addWidget(button);
    }
    return box;
}

QWidget* BalancePanel::sampleBox()
{
    auto* box = new QGroupBox(QStringLiteral("Sample bottle"), this);
    auto* grid = new QGridLayout(box);
    spn_Sample = new QDoubleSpinBox(box);
    spn_Sample->setObjectName(QStringLiteral("spn_Sample"));
    spn_Sample->setRange(0.001, largestSample);
    spn_Sample->setDecimals(3);
    spn_Sample->setSuffix(QStringLiteral(" g"));
    spn_Sample->setValue(presets[0]);
    sld_Sample = new QSlider(Qt::Horizontal, box);
    sld_Sample->setObjectName(QStringLiteral("sld_Sample"));
    sld_Sample->setRange(1, int(largestSample * sliderSteps));
    sld_Sample->setValue(int(presets[0] * sliderSteps));
    // The slider and the spin box drive each other, and each one sets the other only when the
    // values differ, so a change does not bounce back. The slider has hundredths and the spin box
    // thousandths: with the spin box at 1.234 the slider shows 123, and the slider's change to 123
    // matches lround(123.4) = 123, so the spin box keeps 1.234 instead of being cut to 1.23.
    connect(sld_Sample, &QSlider::valueChanged, this, [this](int steps) {
        if (std::lround(spn_Sample->value() * sliderSteps) != steps)
            spn_Sample->setValue(double(steps) / sliderSteps);
    });
    connect(spn_Sample, &QDoubleSpinBox::valueChanged, this, &BalancePanel::setSampleGrams);
    QPushButton* placeSample = addButton(QStringLiteral("cmd_Sample"), QStringLiteral("Place sample"));
    connect(placeSample, &QPushButton::clicked, this, [this] { place(spn_Sample->value()); });
    // The presets three to a row, then Place sample.
    constexpr int columns = 3;
    grid->addWidget(sld_Sample, 0, 0, 1, columns - 1);
    grid->addWidget(spn_Sample, 0, columns - 1);
    // i is kept after the loop so Place sample lands in the slot after the last preset: with five
    // presets, i = 5 gives row 2, column 2.
    int i = 0;
    for (; i < int(std::size(presets)); ++i) {
        QPushButton* preset = addButton(QStringLiteral("cmd_Preset(%1)").arg(i), QStringLiteral("%1 g").arg(presets[i]));
        // A preset only sets the spin box; the sample is put on the balance by Place sample.
        connect(preset, &QPushButton::clicked, this, [this, i] { spn_Sample->setValue(presets[i]); });
        grid->addWidget(preset, 1 + i / columns, i % columns);
    }
    grid->addWidget(placeSample, 1 + i / columns, i % columns);
    return box;
}

QWidget* BalancePanel::balanceBox()
{
    auto* box = new QGroupBox(QStringLiteral("Balance"), this);
    auto* grid = new QGridLayout(box);
    QPushButton* removeLoad = addButton(QStringLiteral("cmd_Remove"), QStringLiteral("Remove"));
    connect(removeLoad, &QPushButton::clicked, this, &BalancePanel::remove);
    QPushButton* tare = addButton(QStringLiteral("cmd_Tare"), QStringLiteral("Tare"));
    connect(tare, &QPushButton::clicked, this, [this] { command(QStringLiteral("tare")); });
    spn_Settle = new QDoubleSpinBox(box);
    spn_Settle->setObjectName(QStringLiteral("spn_Settle"));
    // Settle time from 0 to 30 s, starting at 2.0 s.
    spn_Settle->setRange(0.0, 30.0);
    spn_Settle->setDecimals(1);
    spn_Settle->setSuffix(QStringLiteral(" s"));
    spn_Settle->setValue(2.0);
    connect(spn_Settle, &QDoubleSpinBox::valueChanged, this, &BalancePanel::setSettle);
    chk_Unstable = new QCheckBox(QStringLiteral("Unstable reading"), box);
    chk_Unstable->setObjectName(QStringLiteral("chk_Unstable"));
    connect(chk_Unstable, &QCheckBox::toggled, this, &BalancePanel::setUnstable);
    chk_Off = new QCheckBox(QStringLiteral("Switched off (sends nothing)"), box);
    chk_Off->setObjectName(QStringLiteral("chk_Off"));
    connect(chk_Off, &QCheckBox::toggled, this, &BalancePanel::setSwitchedOff);
    cmb_Error = new QComboBox(box);
    cmb_Error->setObjectName(QStringLiteral("cmb_Error"));
    for (const ErrorChoice& choice : errorChoices)
        cmb_Error->addItem(QString::fromLatin1(choice.caption));
    // The combo index picks the row of errorChoices, so index 3 sends "error +".
    connect(cmb_Error, &QComboBox::currentIndexChanged, this, &BalancePanel::setErrorReply);

    grid->addWidget(removeLoad, 0, 0);
    grid->addWidget(tare, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Settle time"), box), 1, 0);
    grid->addWidget(spn_Settle, 1, 1);
    grid->addWidget(chk_Unstable, 2, 0, 1, 2);
    grid->addWidget(chk_Off, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Reply"), box), 4, 0);
    grid->addWidget(cmb_Error, 4, 1);
    return box;
}

void BalancePanel::place(double grams)
{
    // Remembered as the gross load on the pan, so setUnstable can load it again; remove() resets
    // it to 0.
    placed = grams;
    command(QStringLiteral("load ") + gramsText(grams));
}

void BalancePanel::remove()
{
    placed = 0.0;
    command(QStringLiteral("remove"));
}

// An unstable reading scatters and never settles; placing the same load again starts it moving.
void BalancePanel::setUnstable(bool on)
{
    // Noise and settle time are sent before the load so that the new load starts its settling
    // under them. Unstable sets a 600 s settle time; switching it off restores the spin box's
    // value.
    command(QStringLiteral("noise %1").arg(on ? UnstableNoise : 0.0));
    command(QStringLiteral("settle %1").arg(on ? 600.0 : spn_Settle->value()));
    command(QStringLiteral("load ") + gramsText(placed));
}

void BalancePanel::setSettle(double seconds)
{
    // While the reading is unstable the new time is held back; setUnstable reads it from the spin
    // box when unstable is switched off.
    if (!chk_Unstable->isChecked())
        command(QStringLiteral("settle %1").arg(seconds));
}

void BalancePanel::setSwitchedOff(bool off)
{
    command(off ? QStringLiteral("silence on") : QStringLiteral("silence off"));
}

void BalancePanel::setErrorReply(int index)
{
    command(QStringLiteral("error ") + QLatin1String(errorChoices[index].argument));
}

void BalancePanel::setSampleGrams(double value)
{
    // lround, so 1.234 g gives 123 steps and 1.235 g gives 124.
    const int steps = int(std::lround(value * sliderSteps));
    if (sld_Sample->value() != steps)
        sld_Sample->setValue(steps);
}

void BalancePanel::poll()
{
    // Two requests per tick, each showing its reply in its own label.
    ask(QStringLiteral("sent"), [this](const QString& reply) { lbl_Sending->setText(reply); });
    ask(QStringLiteral("status"), [this](const QString& reply) { lbl_Status->setText(reply); });
}

void BalancePanel::command(const QString& text)
{
    // A command's reply goes to the bottom label, where showReply hides a plain "ok".
    ask(text, [this](const QString& reply) { showReply(reply); });
}

// A command's reply as the window shows it: the simulator's answer, or an error line of its own
// when the simulator cannot be reached or has gone.
void BalancePanel::ask(const QString& command, std::function<void(const QString& reply)> show)
{
    link->send(command, [this, show](const balance::SimulatorLink::Reply& reply) {
        using Kind = balance::SimulatorLink::Reply::Kind;
        // Three cases: an answer is shown as is; an unreachable simulator calls showLost with the
        // link's reason and then shows the caller an error line; any other kind is shown as an
        // ended simulator. For a command, the error line then replaces the reason in the bottom
        // label.
        if (reply.kind == Kind::Answered)
            return show(reply.text);
        if (reply.kind != Kind::Unreachable)
            return show(QStringLiteral("error: the balance simulator has ended"));
        showLost(QStringLiteral("No balance simulator answers at %1: %2").arg(link->socketPath(), reply.text));
        show(QStringLiteral("error: no balance simulator at %1").arg(link->socketPath()));
    });
}

// Only a refusal is worth the trainer's attention.
void BalancePanel::showReply(const QString& reply)
{
    lbl_Reply->setText(reply == QLatin1String("ok") ? QString() : reply);
}

void BalancePanel::showLost(const QString& reason)
{
    // "-" marks that there is no current output from the balance.
    lbl_Sending->setText(QStringLiteral("-"));
    showReply(reason);
}

} // namespace ws::balancepanel
