/*
 * Runs the balance verification on screen. A weighing::Verification object holds the steps,
 * tolerances and values taken, and this dialog draws them, moves between steps on Back and Next,
 * and captures each stable reading through StableReadingWait inside a nested event loop. Each show
 * calls Form_Load, which sets StdCheck_Open, starts the verification and starts a 500 ms timer.
 * Each tick redraws the live reading and either reveals the step buttons, once the tolerances are
 * valid, or asks for tolerances and starts over. The verification's signals send each standard
 * taken and each evaluation to the journal. done() and the destructor unload, so StdCheck_Open is
 * cleared however the dialog ends.
 */
#include "station/Form_StdCheck.h"

#include "balance/ScaleObj.h"
#include "core/Dialogs.h"
#include "core/Session.h"
#include "station/Form_StableResult.h"
#include "station/JournalEvents.h"
#include "station/Services.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/TouchLabel.h"

#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

namespace ws::station {

namespace {

// %1 is the trimmed weight text and %2 is StableWord or NotStableWord; for example "The balance
// reads 12.3456 g, stable.".
const QString LiveReading = QStringLiteral("The balance reads %1 g, %2.");
const QString StableWord = QStringLiteral("stable");
const QString NotStableWord = QStringLiteral("not stable");
const QString NoReadingSentence = QStringLiteral("No reading from the balance.");
// %1 appears twice, so the first arg() puts the nominal weight in both places. The three-argument
// arg() that follows then fills %2, %3 and %4 with the measured value, the tolerance and the
// result, in that order.
const QString Captured = QStringLiteral("%1 g weight: %2 g taken, %1 \u00B1 %3 g: %4");

// What the screen says while it waits: why the balance gives no weight, if it says so.
QString waitingText(const balance::ScaleObj& scale)
{
    // When the balance gives a reason (an error reply, another unit), that reason replaces the
    // generic wait text, so the operator sees why no stable weight comes.
    const QString fault = scale.Reading_Fault_Message();
    return fault.isEmpty() ? Form_StableResult::WaitText : fault;
}

} // namespace

Form_StdCheck::Form_StdCheck(Services& services, balance::ScaleObj& scale, weighing::VerificationRecord& record,
                             std::function<void(const QString&)> showWeight, QWidget* parent)
    : PanelDialog(services.session, services.colours, parent)
    , services(services)
    , scale(&scale)
    , showWeight(std::move(showWeight))
    , verification(services.session, services.dialogs, record)
    , wait(scale)
    , lblTitle(new QLabel(this))
    , lblInfo(new QLabel(this))
    , lblStatus(new QLabel(this))
    , lblReading(new QLabel(this))
    , lblCaptured(new QLabel(this))
    , FrameTare(new QFrame(this))
    , cmdTare(makeButton(QStringLiteral("cmdTare"), QStringLiteral("Tare")))
    , lblTare(new QLabel(FrameTare))
    , FrameButtons(new QFrame(this))
    , cmdAction{makeButton(QStringLiteral("cmdAction(0)"), QStringLiteral("\u25C4  Back")),
                makeButton(QStringLiteral("cmdAction(1)"), QStringLiteral("Next  \u25BA"))}
    , cmdClose(makeButton(QStringLiteral("cmdClose"), QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("Form_StdCheck"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblReading->setObjectName(QStringLiteral("lblReading"));
    lblCaptured->setObjectName(QStringLiteral("lblCaptured"));
    FrameTare->setObjectName(QStringLiteral("FrameTare"));
    lblTare->setObjectName(QStringLiteral("lblTare"));
    FrameButtons->setObjectName(QStringLiteral("FrameButtons"));
    // Timer1 is a member, so it is parented here only for its place in the object tree. The
    // TimerMs interval paces both the live-reading refresh and the tolerance check in
    // Timer1_Timer.
    Timer1.setParent(this);
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(TimerMs);

    ui::Set_Font(lblTitle, QStringLiteral("Scale Weight Verification"), QStringLiteral("Arial"), colours.points(20),
                 true, colours.clrGold);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);
    lblInfo->setFixedWidth(mm(160));
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::Set_Font(lblInfo, QString(), QStringLiteral("Arial"), colours.points(18), true, colours.clrWhite);
    // Room for the longest step in whichever font stands in for Arial, so the panel keeps its size.
    int infoHeight = mm(30);
    // Every step's text is measured wrapped at the label's fixed 160 mm width. The tallest result,
    // or 30 mm if that is more, becomes the minimum height, so moving between steps never resizes
    // the panel.
    for (int i = 0; i < weighing::Verification::Steps; ++i)
        infoHeight = std::max(infoHeight, lblInfo->fontMetrics()
                                              .boundingRect(QRect(0, 0, lblInfo->width(), 0), Qt::TextWordWrap,
                                                            weighing::Verification::stepText(i))
                                              .height());
    lblInfo->setMinimumHeight(infoHeight);
    // Room for two lines: what the balance reports while a capture waits.
    lblStatus->setWordWrap(true);
    lblStatus->setFixedWidth(mm(160));
    lblStatus->setMinimumHeight(mm(14));
    ui::Set_Font(lblStatus, QString(), QStringLiteral("Arial"), colours.points(14), true, colours.clrSky);
    lblReading->setFixedWidth(mm(160));
    ui::Set_Font(lblReading, QString(), QStringLiteral("Arial"), colours.points(16), true, colours.clrGold);
    // One line for each of the three weights.
    lblCaptured->setFixedWidth(mm(160));
    lblCaptured->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::Set_Font(lblCaptured, QString(), QStringLiteral("Arial"), colours.points(14), true, colours.clrWhite);
    // Three lines of the label's own line spacing, one for each weight that capturedLine can
    // produce.
    lblCaptured->setMinimumHeight(3 * lblCaptured->fontMetrics().lineSpacing());
    lblTare->setWordWrap(true);
    ui::Set_Font(lblTare,
                 QStringLiteral("Remove the weight and press Tare if the balance does not read zero."),
                 QStringLiteral("Arial"), colours.points(12), true, colours.clrWhite);

    auto* tare = new QHBoxLayout(FrameTare);
    tare->setContentsMargins(0, 0, 0, 0);
    tare->setSpacing(mm(5));
    cmdTare->setParent(FrameTare);
    tare->addWidget(cmdTare);
    tare->addWidget(lblTare, 1);
    auto* buttons = new QHBoxLayout(FrameButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(mm(8));
    for (ui::TouchLabel* button : cmdAction) {
        button->setParent(FrameButtons);
        buttons->addWidget(button);
    }
    // The panel keeps its size while parts of it come and go from step to step.
    for (QWidget* part : {static_cast<QWidget*>(FrameTare), static_cast<QWidget*>(FrameButtons),
                          static_cast<QWidget*>(cmdAction[0])}) {
        // Without retainSizeWhenHidden, hiding the tare frame and the Back button on the first
        // step, or the button frame before the tolerances are valid, would make the layout close
        // the gap and move everything below.
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FrameButtons);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(mm(8), mm(6), mm(8), mm(6));
    layout->setSpacing(mm(4));
    layout->addWidget(lblTitle);
    layout->addWidget(lblInfo);
    layout->addWidget(lblReading);
    layout->addWidget(lblStatus);
    layout->addWidget(lblCaptured);
    layout->addWidget(FrameTare);
    layout->addLayout(bottom);
    // Shown by the timer once the tolerances are known to be valid.
    FrameButtons->hide();

    connect(&Timer1, &QTimer::timeout, this, &Form_StdCheck::Timer1_Timer);
    // Both a weight change and a fault change redraw the live line, so a fault message replaces
    // the number as soon as it appears.
    connect(&scale, &balance::ScaleObj::WeightOnChange, this, &Form_StdCheck::showReading);
    connect(&scale, &balance::ScaleObj::FaultOnChange, this, &Form_StdCheck::showReading);
    connect(cmdAction[0], &ui::TouchLabel::clicked, this, [this] { cmdAction_Click(0); });
    connect(cmdAction[1], &ui::TouchLabel::clicked, this, [this] { cmdAction_Click(1); });
    connect(cmdTare, &ui::TouchLabel::clicked, this, &Form_StdCheck::cmdTare_Click);
    connect(cmdClose, &ui::TouchLabel::clicked, this, &Form_StdCheck::cmdClose_Click);
    // A step change redraws both the instruction text and the captured lines, because going back
    // may change which values are shown.
    connect(&verification, &weighing::Verification::stepChanged, this, [this] {
        Show_Step();
        showCaptured();
    });
    // The journal keeps every standard taken and every evaluation, failed ones too.
    connect(&verification, &weighing::Verification::weightChecked, this, [this](int index, const QString& line) {
        // The index picks the tolerance, measured value and result of that weight out of the
        // verification's parallel lists, along with the reading line the capture came with.
        JournalEvents(this->services)
            .verificationStep(index, verification.tolerances()[index], verification.measured()[index], line,
                              verification.results()[index]);
        showCaptured();
    });
    connect(&verification, &weighing::Verification::evaluated, this,
            [this](const QString& overall, const QString& recorded) {
                JournalEvents(this->services)
                    .verification(overall, recorded, verification.tolerances(), verification.measured(),
                                  verification.results());
            });
}

Form_StdCheck::~Form_StdCheck()
{
    // A capture still inside its nested loop is told to stop. After that, Capture_Check only
    // checks its QPointer and touches nothing of this object.
    if (captureLoop)
        captureLoop->quit();
    // Form_Unload clears StdCheck_Open; if it is skipped, the weighing form keeps ignoring the
    // balance.
    if (loaded)
        Form_Unload();
}

void Form_StdCheck::Form_Load()
{
    // The weighing form's weight label shows "VERIFYING". While StdCheck_Open is set, that form's
    // own reading handlers leave the label alone.
    if (showWeight)
        showWeight(QStringLiteral("VERIFYING"));
    session.StdCheck_Open = true;
    loaded = true;
    // The verification reads its setup from the program folder. Timer1_Timer calls Form_Load again
    // after tolerances are entered, which restarts it from there.
    verification.start(services.programFolder);
    showReading();
    Timer1.start();
}

void Form_StdCheck::showReading()
{
    // scale is a QPointer, so it becomes null if the ScaleObj is destroyed while this screen is
    // open.
    if (!scale)
        return;
    // Order matters: a silent balance shows NoReadingSentence even if a fault message is left
    // over, and only a live balance with no fault shows the number and its stability.
    if (!scale->Scale_Active())
        lblReading->setText(NoReadingSentence);
    else if (!scale->Reading_Fault_Message().isEmpty())
        lblReading->setText(scale->Reading_Fault_Message());
    else
        lblReading->setText(LiveReading.arg(scale->Weight().trimmed(),
                                            scale->is_Stable_Weight() ? StableWord : NotStableWord));
}

QString Form_StdCheck::capturedLine(int index) const
{
    // index is zero-based and nominal() takes one-based numbers, so index 0 gives the nominal
    // weight of standard 1.
    return Captured.arg(weighing::Verification::nominal(index + 1))
        .arg(verification.measured()[index].trimmed(), verification.tolerances()[index],
             verification.results()[index]);
}

void Form_StdCheck::showCaptured()
{
    QStringList lines;
    for (int i = 0; i < weighing::Verification::Weights; ++i) {
        // A weight not yet taken has an empty measured value and gets no line, so the label grows
        // one line per standard taken.
        if (!verification.measured()[i].isEmpty())
            lines.append(capturedLine(i));
    }
    lblCaptured->setText(lines.join(QLatin1Char('\n')));
}

void Form_StdCheck::Form_Unload()
{
    Timer1.stop();
    session.StdCheck_Open = false;
    loaded = false;
}

// Step 0 comes before any standard: it has no Back button and no tare row. From step 1 on, both
// appear, and Next is always shown.
void Form_StdCheck::Show_Step()
{
    const bool standard = verification.step() > 0;
    cmdAction[0]->setVisible(standard);
    cmdAction[1]->setVisible(true);
    FrameTare->setVisible(standard);
    lblInfo->setText(weighing::Verification::stepText(verification.step()));
}

void Form_StdCheck::cmdAction_Click(int Index)
{
    // One wait at a time: a second touch during a capture would capture the same weight twice.
    if (captureLoop)
        return;
    // captureBefore returns the weight that must be taken before leaving the current step in that
    // direction, or a negative value when none is needed, as when going back. A failed capture
    // leaves the step unchanged.
    const int capture = verification.captureBefore(Index);
    if (capture >= 0 && !Capture_Check(capture))
        return;
    // Only a move past the last step asks for the evaluation.
    if (verification.move(Index) == weighing::Verification::Move::Evaluate)
        Evaluate();
}

bool Form_StdCheck::Capture_Check(int index)
{
    if (!scale)
        return false;
    std::optional<std::pair<QString, QString>> reading;
    QPointer<Form_StdCheck> self(this);
    QEventLoop loop;
    // The handlers use the loop as their context object, so they are disconnected when the loop
    // goes out of scope at return. reading is captured by reference and is filled at most once
    // before quit.
    connect(&wait, &weighing::StableReadingWait::taken, &loop, [&](const QString& weight, const QString& line) {
        reading = {weight, line};
        loop.quit();
    });
    connect(&wait, &weighing::StableReadingWait::looked, &loop,
            [this] { lblStatus->setText(waitingText(*scale)); });
    // If the balance object goes away, the loop ends without a reading, so the screen does not
    // wait for ever.
    connect(scale, &QObject::destroyed, &loop, &QEventLoop::quit);
    // captureLoop is how cmdAction_Click refuses a second capture, and how hideEvent and the
    // destructor end this wait.
    captureLoop = &loop;
    lblStatus->setText(waitingText(*scale));
    // Back and Next stay disabled for the whole wait. Cancel and Close stay usable, so the
    // operator can still leave.
    for (ui::TouchLabel* button : cmdAction)
        button->setEnabled(false);
    // Only a reading that arrives after the touch on Next shows the weight now on the pan.
    wait.start([](const QString& weight) { return weighing::Verification::numberOf(weight).has_value(); });
    // Ends with a reading, when the screen closes, or when the application quits.
    loop.exec();
    // If the dialog was destroyed during exec(), no member may be touched, so the function returns
    // straight away.
    if (!self)
        return false;
    wait.stop();
    captureLoop = nullptr;
    lblStatus->clear();
    for (ui::TouchLabel* button : cmdAction)
        button->setEnabled(true);
    // A reading that arrives while the screen is being hidden is dropped. Closing always means no
    // capture, even if the weight came at the same moment.
    if (!reading || !isVisible())
        return false;
    // The weight and the balance line it came from are both kept for the verification's record and
    // journal.
    verification.takeReading(index, reading->first, reading->second);
    return true;
}

void Form_StdCheck::Evaluate()
{
    // Passed closes with Accepted. A result that was not recorded, or a verification left, closes
    // with Rejected. Rerun keeps the screen open for the operator.
    switch (verification.Evaluate(session.InstrumentID)) {
    case weighing::Verification::Outcome::Passed:
        done(Accepted);
        return;
    case weighing::Verification::Outcome::NotRecorded:
    case weighing::Verification::Outcome::Left:
        done(Rejected);
        return;
    case weighing::Verification::Outcome::Rerun:
        return;
    }
}

void Form_StdCheck::cmdTare_Click()
{
    // The Tare button reaches the balance only while the ScaleObj still exists.
    if (scale)
        scale->Tare_Scale();
}

void Form_StdCheck::cmdClose_Click()
{
    done(Rejected);
}

void Form_StdCheck::Timer1_Timer()
{
    showReading();
    // While the tolerances are valid, each tick redraws the reading and asks the balance to
    // restart if it has gone silent. The step buttons are shown from the first such tick on.
    if (verification.tolerancesValid()) {
        FrameButtons->show();
        if (scale)
            scale->Restart_If_Silent();
        return;
    }
    // The timer stops before the tolerance question so no tick arrives while it is open.
    Timer1.stop();
    if (!verification.askForTolerances()) {
        // Declining to give tolerances ends the verification as Rejected.
        done(Rejected);
        return;
    }
    // New tolerances restart the verification and the timer through Form_Load.
    Form_Load();
}

void Form_StdCheck::done(int result)
{
    // Unloading comes before the base done(), so StdCheck_Open is already false when the caller's
    // exec() returns and redraws the weighing form.
    Form_Unload();
    PanelDialog::done(result);
}

QRect Form_StdCheck::keptInView() const
{
    QRect kept;
    // The union starts from an empty QRect, so the result is the smallest global rectangle holding
    // both the captured values and the tare row.
    for (const QWidget* part : {static_cast<const QWidget*>(lblCaptured), static_cast<const QWidget*>(FrameTare)})
        kept |= QRect(part->mapToGlobal(QPoint(0, 0)), part->size());
    return kept;
}

void Form_StdCheck::showEvent(QShowEvent* event)
{
    // Each show starts the verification again, so reopening the same dialog starts from the first
    // step.
    Form_Load();
    PanelDialog::showEvent(event);
}

void Form_StdCheck::hideEvent(QHideEvent* event)
{
    // Hiding ends a running capture, and Capture_Check then sees the screen is no longer visible
    // and drops any reading.
    if (captureLoop)
        captureLoop->quit();
    PanelDialog::hideEvent(event);
}

} // namespace ws::station
