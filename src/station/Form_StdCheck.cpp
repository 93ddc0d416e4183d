#include "station/Form_StdCheck.h"

#include "balance/ScaleObj.h"
#include "batches/Batch.h"
#include "core/Dialogs.h"
#include "core/Session.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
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
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <optional>

namespace ws::station {

namespace {

const QString LineBreaks = QStringLiteral("\r\n\r\n");
const QString Names[] = {QStringLiteral("2g"), QStringLiteral("10g"), QStringLiteral("100g")};
const int Nominal[] = {0, 2, 10, 100};
const QString StepLines[] = {QStringLiteral("Step 1:"), QStringLiteral("Step 2:"),
                             QStringLiteral("Step 3:"), QStringLiteral("Step 4:")};
const QString Instructions[] = {
    QStringLiteral("Remove all items from the scale then click the next button"),
    QStringLiteral("Place the 2g weight then click the next button"),
    QStringLiteral("Place the 10g weight then click the next button"),
    QStringLiteral("Place the 100g weight then click the next button")};
const QString Pass = QStringLiteral("PASS");
const QString Fail = QStringLiteral("FAIL");
const QString PassMessage = Pass + LineBreaks
    + QStringLiteral("The scale accuracy test was successful.  The scale software is now accessible");
const QString NotRecorded = QStringLiteral("The scale accuracy test passed, but it could not be recorded in the "
                                           "laboratory database.")
    + LineBreaks + QStringLiteral("The verification is still required: run it again when the database answers.");
const QString FailQuestion = QStringLiteral("The test to confirm scale accuracy FAILED!") + LineBreaks
    + QStringLiteral("Do you want to re-run the test?");
const QString ToleranceQuestion =
    QStringLiteral("One or more tolerance values could not be found or are invalid values.") + LineBreaks
    + QStringLiteral("Modify the configuration values then click Yes to continue or click No to exit");
const QString LiveReading = QStringLiteral("The balance reads %1 g, %2.");
const QString StableWord = QStringLiteral("stable");
const QString NotStableWord = QStringLiteral("not stable");
const QString NoReadingSentence = QStringLiteral("No reading from the balance.");
const QString Captured = QStringLiteral("%1 g weight: %2 g taken, %1 \u00B1 %3 g: %4");
const QString FailedWeight = QStringLiteral("The %1 g weight read %2 g, outside %1 \u00B1 %3 g.");
constexpr int No = 7;

// A decimal number with an optional sign, blanks around it allowed.
std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The balance's latest reading when it is stable, numeric and came after the mark.
std::optional<QString> stableReading(const balance::ScaleObj& scale, quint64 readingMark)
{
    if (!scale.Stable_Since(readingMark) || !numberOf(scale.Weight()))
        return std::nullopt;
    return scale.Weight();
}

// What the screen says while it waits: why the balance gives no weight, if it says so.
QString waitingText(const balance::ScaleObj& scale)
{
    const QString fault = scale.Reading_Fault_Message();
    return fault.isEmpty() ? Form_StableResult::WaitText : fault;
}

} // namespace

Form_StdCheck::Form_StdCheck(Services& services, balance::ScaleObj& scale, batches::Batch& batch,
                             std::function<void(const QString&)> showWeight, QWidget* parent)
    : PanelDialog(services.session, services.colours, parent)
    , services(services)
    , scale(&scale)
    , batch(batch)
    , showWeight(std::move(showWeight))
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
    for (int i = 0; i < int(std::size(StepLines)); ++i)
        infoHeight = std::max(infoHeight, lblInfo->fontMetrics()
                                              .boundingRect(QRect(0, 0, lblInfo->width(), 0), Qt::TextWordWrap,
                                                            StepLines[i] + LineBreaks + Instructions[i])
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
    connect(&scale, &balance::ScaleObj::WeightOnChange, this, &Form_StdCheck::showReading);
    connect(&scale, &balance::ScaleObj::FaultOnChange, this, &Form_StdCheck::showReading);
    connect(cmdAction[0], &ui::TouchLabel::clicked, this, [this] { cmdAction_Click(0); });
    connect(cmdAction[1], &ui::TouchLabel::clicked, this, [this] { cmdAction_Click(1); });
    connect(cmdTare, &ui::TouchLabel::clicked, this, &Form_StdCheck::cmdTare_Click);
    connect(cmdClose, &ui::TouchLabel::clicked, this, &Form_StdCheck::cmdClose_Click);
}

Form_StdCheck::~Form_StdCheck()
{
    if (captureLoop)
        captureLoop->quit();
    if (loaded)
        Form_Unload();
}

void Form_StdCheck::Form_Load()
{
    if (showWeight)
        showWeight(QStringLiteral("VERIFYING"));
    session.StdCheck_Open = true;
    loaded = true;
    step = 0;
    Read_Tolerances();
    Show_Step();
    showReading();
    showCaptured();
    Timer1.start();
}

void Form_StdCheck::showReading()
{
    if (!scale)
        return;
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
    return Captured.arg(Nominal[index + 1]).arg(measured[index].trimmed(), tolerances[index], results[index]);
}

void Form_StdCheck::showCaptured()
{
    QStringList lines;
    for (int i = 0; i < Weights; ++i) {
        if (!measured[i].isEmpty())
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

void Form_StdCheck::Read_Tolerances()
{
    for (int i = 0; i < Weights; ++i)
        tolerances[i] = platform::Read_INI(services.programFolder, QStringLiteral("Software.ini"),
                                           QStringLiteral("weight tolerance"), Names[i]);
    tolerancesValid = std::all_of(tolerances.cbegin(), tolerances.cend(),
                                  [](const QString& value) { return numberOf(value).has_value(); });
}

void Form_StdCheck::Show_Step()
{
    cmdAction[0]->setVisible(step > 0);
    cmdAction[1]->setVisible(true);
    FrameTare->setVisible(step > 0);
    lblInfo->setText(StepLines[step] + LineBreaks + Instructions[step]);
}

void Form_StdCheck::cmdAction_Click(int Index)
{
    // One wait at a time: a second touch during a capture would capture the same weight twice.
    if (captureLoop)
        return;
    const int direction = Index == 1 ? 1 : -1;
    const int next = step + direction;
    if (next < 0)
        return;
    if (direction > 0 && step > 0 && !Capture_Check(step - 1))
        return;
    if (next < int(std::size(StepLines))) {
        step = qint16(next);
        Show_Step();
        return;
    }
    Evaluate();
}

bool Form_StdCheck::Capture_Check(int index)
{
    if (!scale)
        return false;
    // Only a reading that arrives after the touch on Next shows the weight now on the pan.
    const quint64 readingMark = scale->Reading_Count();
    std::optional<QString> reading;
    QString line;
    QPointer<Form_StdCheck> self(this);
    QEventLoop loop;
    const auto look = [&] {
        // The first reading taken stands, whatever follows before the wait has ended.
        if (reading)
            return;
        lblStatus->setText(waitingText(*scale));
        if ((reading = stableReading(*scale, readingMark))) {
            line = scale->Weight_Line();
            loop.quit();
        }
    };
    connect(scale, &balance::ScaleObj::WeightOnChange, &loop, look);
    connect(scale, &balance::ScaleObj::FaultOnChange, &loop, look);
    connect(scale, &QObject::destroyed, &loop, &QEventLoop::quit);
    captureLoop = &loop;
    lblStatus->setText(waitingText(*scale));
    for (ui::TouchLabel* button : cmdAction)
        button->setEnabled(false);
    // Ends with a reading, when the screen closes, or when the application quits.
    loop.exec();
    if (!self)
        return false;
    captureLoop = nullptr;
    lblStatus->clear();
    for (ui::TouchLabel* button : cmdAction)
        button->setEnabled(true);
    if (!reading || !isVisible())
        return false;
    const double weight = *numberOf(*reading);
    const std::optional<double> tolerance = numberOf(tolerances[index]);
    const double nominal = Nominal[index + 1];
    const bool within = tolerance && nominal - *tolerance <= weight && weight <= nominal + *tolerance;
    measured[index] = *reading;
    results[index] = within ? Pass : Fail;
    JournalEvents(services).verificationStep(index, tolerances[index], *reading, line, results[index]);
    showCaptured();
    return true;
}

void Form_StdCheck::Evaluate()
{
    const bool passed = std::all_of(results.cbegin(), results.cend(),
                                    [](const QString& result) { return result == Pass; });
    if (passed) {
        // The station opens for work only on a check the laboratory database holds.
        const bool recorded = batch.Save_Check(session.InstrumentID, Pass, Result_Text());
        JournalEvents(services).verification(Pass, recorded ? QStringLiteral("yes") : QStringLiteral("failed"),
                                             tolerances, measured, results);
        if (!recorded) {
            session.StdCheck_Today = false;
            services.dialogs.alert(NotRecorded);
            done(Rejected);
            return;
        }
        services.dialogs.alert(PassMessage, core::Verdict::Passed);
        done(Accepted);
        return;
    }
    JournalEvents(services).verification(Fail, QStringLiteral("no"), tolerances, measured, results);
    // The question names the weights that failed with their readings.
    QStringList failed;
    for (int i = 0; i < Weights; ++i) {
        if (results[i] != Pass)
            failed.append(FailedWeight.arg(Nominal[i + 1]).arg(measured[i].trimmed(), tolerances[i]));
    }
    if (services.dialogs.yesNo(FailQuestion + LineBreaks + failed.join(QStringLiteral("\r\n")), 0, 0,
                               core::Verdict::Failed)
        == No) {
        done(Rejected);
        return;
    }
    measured.fill(QString());
    results.fill(QString());
    step = 0;
    Show_Step();
    showCaptured();
}

QString Form_StdCheck::Result_Text() const
{
    QString text;
    for (int i = 0; i < Weights; ++i)
        text += Names[i] + QStringLiteral("_RESULT=") + measured[i].trimmed() + QLatin1Char(';')
            + Names[i] + QStringLiteral("_TOLERANCE=") + tolerances[i] + QLatin1Char(';');
    return text;
}

void Form_StdCheck::cmdTare_Click()
{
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
    if (tolerancesValid) {
        FrameButtons->show();
        if (scale)
            scale->Restart_If_Silent();
        return;
    }
    Timer1.stop();
    if (services.dialogs.yesNo(ToleranceQuestion) == No) {
        done(Rejected);
        return;
    }
    Form_Load();
}

void Form_StdCheck::done(int result)
{
    Form_Unload();
    PanelDialog::done(result);
}

QRect Form_StdCheck::keptInView() const
{
    QRect kept;
    for (const QWidget* part : {static_cast<const QWidget*>(lblCaptured), static_cast<const QWidget*>(FrameTare)})
        kept |= QRect(part->mapToGlobal(QPoint(0, 0)), part->size());
    return kept;
}

void Form_StdCheck::showEvent(QShowEvent* event)
{
    Form_Load();
    PanelDialog::showEvent(event);
}

void Form_StdCheck::hideEvent(QHideEvent* event)
{
    if (captureLoop)
        captureLoop->quit();
    PanelDialog::hideEvent(event);
}

} // namespace ws::station
