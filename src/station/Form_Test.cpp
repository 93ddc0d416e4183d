/*
 * Runs the weighing station's main form. It owns the balance object, shows its live weight and
 * stability, lists the rack's outstanding test groups in TestGroupSlots slots, and saves weights.
 * Choosing a group first checks today's verification (do_Check, which may run Form_StdCheck
 * modally), then loads the group's single active batch and its standard button. The rack view
 * calls Process_Sample, which handles a re-weigh and opens the batch form. Save opens a non-modal
 * Form_StableResult, whose stableWeight drives Save_Weight, then storeWeighing, then the sample or
 * standard store, then saveToBatch, with each outcome journalled. Most state is shared through
 * core::Session fields such as Curr_PosIndex, Curr_SampleType and Curr_BatchPos.
 */
#include "station/Form_Test.h"

#include "balance/ScaleObj.h"
#include "batches/Batch.h"
#include "core/Dialogs.h"
#include "core/SampleTypes.h"
#include "core/SqlText.h"
#include "core/Session.h"
#include "core/commonModule.h"
#include "db/dbModule.h"
#include "instruments/Catalogue.h"
#include "journal/Journal.h"
#include "journal/JournalEvent.h"
#include "journal/MessageTrail.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/SiteConfig.h"
#include "racks/Rack.h"
#include "results/Employee.h"
#include "results/Weights.h"
#include "station/BalanceWatch.h"
#include "station/BatchForm.h"
#include "station/Form_Header.h"
#include "station/Form_Login.h"
#include "station/Form_Rack.h"
#include "station/Form_StableResult.h"
#include "station/Form_StdCheck.h"
#include "station/JournalEvents.h"
#include "station/Station.h"
#include "weighing/VerificationRecord.h"
#include "ui/ButtonPicture.h"
#include "ui/Contrast.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/ScreenMode.h"
#include "ui/Shape.h"
#include "ui/TouchLabel.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace ws::station {

namespace {

const QString On = QStringLiteral("ON");
const QString Off = QStringLiteral("OFF");
const QString Idle = QStringLiteral("IDLE");
// This question is asked by do_Check only when StdCheck_Required is set. An answer of 6 opens the
// verification screen.
const QString Verify = QStringLiteral("Weight verification is required before you can perform any task.\r\n\r\n"
                                      "Do you want to verify now?");
const QString ImportQuestion = QStringLiteral("Do you want to create instrument import file?");
const QString ImportTarget = QStringLiteral("Batch %1 goes to instrument %2 (%3).");
// %1 is the sample, %2 the batch name and %3 the one-based batch position. BatchUnanswered is used
// instead when the database did not answer the last call.
const QString BatchNotStored =
    QStringLiteral("The weight of %1 is saved, but batch %2 could not be stored in the database. Position %3 is "
                   "kept for it and stored with the next save of the batch.");
const QString BatchUnanswered =
    QStringLiteral("The weight of %1 is saved, but the laboratory database did not answer whether batch %2 was "
                   "stored. Position %3 is kept for it and stored with the next save of the batch.");
// Added to either batch message only when keepPending could not keep the sample for the next save.
const QString BatchKeptInMemory =
    QStringLiteral(" If the program ends before that save, the sample is weighed but in no batch.");
// %1 is the trimmed sample id and %2 the date of the last verification in the locale's short
// format.
const QString NotVerifiedToday =
    QStringLiteral("The weight of %1 was not stored: the balance has not been verified today (its last "
                   "verification was on %2). Verify the balance, then touch Save again.");
const QString RackNotRead =
    QStringLiteral("The weight of %1 was not stored: the laboratory database could not say whether another "
                   "weight was stored for it meanwhile. Touch Save again.");
// %1 is the sample and %2 the rack's description.
const QString RackTakenOver =
    QStringLiteral("The weight of %1 was not stored: rack %2 has been taken by another station since it was "
                   "taken here. Weigh its samples at the station that holds it.");
const QString RedoStoredMeanwhile =
    QStringLiteral("Sample %1 in position %2 has had the weight %3 g stored by another station since it was "
                   "opened here.");
const QString DeleteFailed = QStringLiteral("Error during deleting previous result.");
const QString Stable = QStringLiteral("g STABLE");
const QString NotStable = QStringLiteral("g NOT STABLE");
const QString NoReading = QStringLiteral("NO READING");
const QString VerificationMissing =
    QStringLiteral("Today's balance verification is missing: no sample can be weighed. Touch Refresh to verify.");
const QString RedoSample = QStringLiteral("Sample %1 in position %2 has the weight %3 g stored.");
const QString RedoSampleNoWeight = QStringLiteral("Sample %1 in position %2 has a weight stored.");
// Shown both when Save is touched and when the store finds the position is no longer weighable.
// The selection is dropped after it is shown.
const QString NotThisRack = QStringLiteral(
    "The weight was not saved: the sample chosen belongs to a rack this station no longer holds or to another "
    "test group.\r\n\r\nChoose the sample again on the rack shown.");

// The balance picture beside the live weight.
QPixmap balancePicture(int side, const ui::Palette& colours)
{
    // The picture is square and transparent, with a pen width of one twentieth of the side but at
    // least 2 px; for example, a 60 px side gives a 3 px pen.
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colours.clrGold, qMax(2, side / 20)));
    painter.setBrush(colours.clrDusk);
    painter.drawRoundedRect(QRectF(side * 0.1, side * 0.55, side * 0.8, side * 0.35), 6, 6);
    painter.drawLine(QPointF(side * 0.5, side * 0.55), QPointF(side * 0.5, side * 0.35));
    painter.drawEllipse(QRectF(side * 0.2, side * 0.15, side * 0.6, side * 0.2));
    return picture;
}

} // namespace

Form_Test::Form_Test(Station& station, QWidget* parent)
    : QWidget(parent)
    , station(station)
{
    setObjectName(QStringLiteral("Form_Test"));
    createControls();
    // The debug box is hidden, but its checked state still decides debug mode, the image folder
    // and the debug frame in Form_Load.
    chk_debug->setChecked(station.services().debug);
    // Timer1 runs single-shot and is re-armed only by Form_Load or by itself. tmr_Reading repeats
    // every second to refresh the stability word even when no new weight arrives.
    Timer1.setSingleShot(true);
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &Form_Test::Timer1_Timer);
    tmr_Reading.setInterval(1000);
    connect(&tmr_Reading, &QTimer::timeout, this, &Form_Test::tmr_Reading_Timer);
}

Form_Test::~Form_Test() = default;

void Form_Test::createControls()
{
    // Controls get no geometry here. Layout_Screen places them, and setLook falls back to
    // buttonSize() while a button still has no size.
    img_Weight = new QLabel(this);
    img_Weight->setObjectName(QStringLiteral("img_Weight"));
    lbl_Weight = new QLabel(this);
    lbl_Weight->setObjectName(QStringLiteral("lbl_Weight"));
    lbl_Weight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_WeightState = new QLabel(this);
    lbl_WeightState->setObjectName(QStringLiteral("lbl_WeightState"));
    lbl_WeightState->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_WeightState->setWordWrap(true);
    lbl_Verification = new QLabel(this);
    lbl_Verification->setObjectName(QStringLiteral("lbl_Verification"));
    lbl_Verification->setWordWrap(true);
    lbl_Verification->hide();
    img_Reset = new ui::TouchLabel(QStringLiteral("img_Reset"), this);
    img_tare = new ui::TouchLabel(QStringLiteral("img_tare"), this);
    img_save = new ui::TouchLabel(QStringLiteral("img_save"), this);
    img_Batch = new ui::TouchLabel(QStringLiteral("img_Batch"), this);
    img_refresh = new ui::TouchLabel(QStringLiteral("img_refresh"), this);
    connect(img_Reset, &ui::TouchLabel::clicked, this, &Form_Test::img_Reset_Click);
    connect(img_tare, &ui::TouchLabel::clicked, this, &Form_Test::img_tare_Click);
    connect(img_save, &ui::TouchLabel::clicked, this, &Form_Test::img_save_Click);
    connect(img_Batch, &ui::TouchLabel::clicked, this, &Form_Test::img_Batch_Click);
    connect(img_refresh, &ui::TouchLabel::clicked, this, &Form_Test::img_refresh_Click);
    for (int i = 0; i < TestGroupSlots; ++i) {
        img_TG[i] = new ui::TouchLabel(ui::controlName("img_TG", i), this);
        lbl_tg[i] = new ui::TouchLabel(ui::controlName("lbl_tg", i), this);
        lbl_count[i] = new ui::TouchLabel(ui::controlName("lbl_count", i), this);
        // The slot's picture, code and count all act as one button, passing the slot index.
        for (ui::TouchLabel* control : {img_TG[i], lbl_tg[i], lbl_count[i]})
            connect(control, &ui::TouchLabel::clicked, this, [this, i] { img_TG_Click(i); });
    }
    for (int i = 0; i < 2; ++i) {
        img_std[i] = new ui::TouchLabel(ui::controlName("img_std", i), this);
        connect(img_std[i], &ui::TouchLabel::clicked, this, [this, i] { img_std_Click(i); });
        // The standard buttons stay hidden until Show_Std_Buttons finds a group with a standard.
        img_std[i]->hide();
    }
    chk_debug = new QCheckBox(QStringLiteral("Debug"), this);
    chk_debug->setObjectName(QStringLiteral("chk_debug"));
    chk_debug->hide();
    frame_debug = new QFrame(this);
    frame_debug->setObjectName(QStringLiteral("frame_debug"));
    txt_Activity = new QLineEdit(frame_debug);
    txt_Activity->setObjectName(QStringLiteral("txt_Activity"));
    lbl_Weight_Type = new QLabel(frame_debug);
    lbl_Weight_Type->setObjectName(QStringLiteral("lbl_Weight_Type"));
    lbl_CommPort = new QLabel(frame_debug);
    lbl_CommPort->setObjectName(QStringLiteral("lbl_CommPort"));
    lbl_Response = new QLabel(frame_debug);
    lbl_Response->setObjectName(QStringLiteral("lbl_Response"));
    frame_debug->hide();
}

void Form_Test::createScale()
{
    Services& run = station.services();
    // Form_Load can run again after the balance error dialog, so any earlier balance object is
    // deleted before a new one is made.
    delete scale;
    scale = new balance::ScaleObj({run.session, run.clock, run.ports, run.programFolder}, this);
    connect(scale, &balance::ScaleObj::WeightOnChange, this, &Form_Test::oScale_WeightOnChange);
    // A fault change is routed to the same handler as a weight change, so the display swaps
    // between number and fault text straight away.
    connect(scale, &balance::ScaleObj::FaultOnChange, this, &Form_Test::oScale_WeightOnChange);
    // scaleStartedMs is the start of the liveness grace that Timer1_Timer gives a newly opened
    // balance.
    scaleStartedMs = run.clock.tickMs();
    new BalanceWatch(run, *scale);
    scale->Start();
}

void Form_Test::Form_Load()
{
    Services& run = station.services();
    core::Session& session = run.session;
    createScale();
    instrumentId = platform::Read_INI(run.programFolder, QStringLiteral("Software.ini"), QStringLiteral("instrument"),
                                      QStringLiteral("ID"));
    session.InstrumentID = instrumentId;
    // The image path always ends in a slash, so file names can be appended directly.
    session.ImagePath = chk_debug->isChecked() ? run.site.debugPictureFolder()
                                               : QDir(run.programFolder).filePath(QStringLiteral("images")) + "/";
    station.employee().Station = QStringLiteral("SCALE");
    station.header().showStation();
    // shownGroup is empty until a group is chosen, and after a logout.
    session.Curr_TestGroup = shownGroup;
    session.Batch_AllWeighed = false;
    session.DebugMode = chk_debug->isChecked();

    Form_Rack& rack = station.rackView();
    rack.img_save->setVisible(true);
    // The rack's Save button is made visible but starts switched off.
    rack.Save_bttn_toggle(false);

    setLook(img_save, QStringLiteral("Save"), 1);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, run.colours.clrSlate);
    setPalette(back);
    frame_debug->setAutoFillBackground(true);
    frame_debug->setPalette(back);
    lbl_Weight->clear();
    lbl_Response->clear();
    // Gold is adjusted by readableOn to stay legible on the slate background, and is reused for
    // the weight, the verification banner and the debug labels.
    const QColor gold = ui::readableOn(run.colours.clrGold, run.colours.clrSlate);
    // The live weight at least 10 mm tall on the laboratory's monitors.
    ui::Set_Font(lbl_Weight, QString(), QStringLiteral("Eurostile"), run.colours.points(30), true, gold);
    ui::Set_Font(lbl_WeightState, QString(), QStringLiteral("Eurostile"), run.colours.points(12), true,
                 run.colours.clrWhite);
    ui::Set_Font(lbl_Verification, QString(), QStringLiteral("Arial"), run.colours.points(12), true, gold);
    for (QLabel* label : {lbl_Weight_Type, lbl_CommPort, lbl_Response})
        ui::Set_Font(label, QString(), QStringLiteral("Eurostile"), run.colours.points(18), true, gold);

    frame_debug->setVisible(session.DebugMode);
    // The working forms stay out of sight (and out of reach) until a login shows them.
    if (session.AppState == QLatin1String("ACTIVE"))
        run.screenMode.show(&rack);
    // An initialisation error or a silent balance schedules the liveness check in half a second,
    // instead of showing an error at once.
    if (scale->Initialization_Error() != 0 || !scale->Scale_Active())
        Timer1.start(500);
    // The state word is drawn at once, so it does not wait for the first one-second tick.
    showReadingState();
    tmr_Reading.start();
}

void Form_Test::Init()
{
    station.employee().Station = QStringLiteral("SCALE");
    Layout_Screen();
}

void Form_Test::User_Login()
{
    // After login, the group list is reloaded, so counts reflect the rack as it is now.
    Load_TestGroups();
}

void Form_Test::User_Logout()
{
    // Clearing shownGroup lets the next login's first click on the same group load it again.
    shownGroup.clear();
    Set_Buttons(false, -1);
    setLook(img_Batch, QStringLiteral("Batch"), 1);
    setTag(img_Batch, Idle);
    // Rack_Refresh ignores its argument, so false only follows the call's form.
    Rack_Refresh(false);
}

void Form_Test::After_Login()
{
    img_refresh_Click();
}

bool Form_Test::balanceUsable() const
{
    // In debug mode a silent balance still counts as usable, so the screens can be exercised
    // without one.
    return scale && (scale->Scale_Active() || station.services().session.DebugMode);
}

void Form_Test::Timer1_Timer()
{
    // The timer is stopped at entry because Timer1_Timer is also called directly from clicks, not
    // only on timeout.
    Timer1.stop();
    core::Session& session = station.services().session;
    // A balance just opened is given its liveness window to send a first line before it counts
    // as silent (a busy start-up can take longer than the first check's half second).
    if (!scale->Scale_Active()
        && station.services().clock.tickMs() - scaleStartedMs < balance::ScaleObj::LivenessSeconds * 1000) {
        Timer1.start(500);
        return;
    }
    QString message;
    const QString port = scale->Port().toString();
    // A silent balance is reported before an initialisation error, since a port that sends nothing
    // cannot be set up anyway.
    if (!scale->Scale_Active()) {
        message = QStringLiteral("ERROR - Scale inactive\r\n\r\nChange port [") + port
            + "] settings or turn off/on the scale or check connectivity then click yes to continue or press "
              "No to exit software";
    } else if (scale->Initialization_Error() != 0) {
        message = QStringLiteral("ERROR - ") + scale->Initialization_Message() + "\r\n\r\nChange port [" + port
            + "] settings and click yes to continue or press No to exit software";
    }
    // No error, or debug mode, ends the check without a dialog.
    if (message.isEmpty() || session.DebugMode)
        return;
    lbl_Weight->clear();
    // An answer of 6 rebuilds the balance through Form_Load and starts the check again. Any other
    // answer leaves the program through the login form's exit.
    if (station.services().dialogs.yesNo(message) == 6)
        Form_Load();
    else
        station.login().cmd_Exit_Click();
}

void Form_Test::do_Check()
{
    core::Session& session = station.services().session;
    if (session.DebugMode)
        return;
    // Check_Required is asked first, and StdCheck_Required is read only after it.
    station.verificationRecord().Check_Required(session.InstrumentID);
    if (session.StdCheck_Required && station.services().dialogs.yesNo(Verify) == 6) {
        // The verification shows the reading itself while the display says "VERIFYING".
        lbl_WeightState->clear();
        // The verification writes "VERIFYING" and its own text into the weight label through this
        // callback, and the state word was cleared just before.
        Form_StdCheck check(station.services(), *scale, station.verificationRecord(),
                            [this](const QString& text) { lbl_Weight->setText(text); }, this);
        check.exec();
        // After exec() the verification has cleared StdCheck_Open, so the normal reading display
        // can be drawn again.
        showReadingState();
    }
    // The banner is refreshed whether or not a verification ran.
    showVerificationState();
}

void Form_Test::showVerificationState()
{
    const core::Session& session = station.services().session;
    lbl_Verification->setText(VerificationMissing);
    // The banner appears only outside debug mode when today's verification is missing.
    lbl_Verification->setVisible(!session.StdCheck_Today && !session.DebugMode);
}

void Form_Test::img_refresh_Click()
{
    do_Check();
    // Without today's verification the group list is not loaded, so no group can be chosen.
    if (station.services().session.StdCheck_Today)
        Load_TestGroups();
}

void Form_Test::Load_TestGroups()
{
    const Services& run = station.services();
    // Any reload counts as activity for the session's idle tracking.
    run.session.LastActivity = run.clock.now();
    for (int i = 0; i < TestGroupSlots; ++i) {
        img_TG[i]->hide();
        setLook(img_TG[i], QString(), 0);
        for (ui::TouchLabel* label : {lbl_count[i], lbl_tg[i]}) {
            label->clear();
            setTag(label, QString());
            label->hide();
            // Every slot is reset first, so a group that is no longer outstanding leaves no old
            // caption, tag or count behind.
            ui::Set_Font(label, QString(), QStringLiteral("Arial"), run.colours.points(11), true, run.colours.clrGold);
        }
        lbl_count[i]->setAlignment(Qt::AlignCenter);
        lbl_tg[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Rows hold TEST_GROUP and TOBEWEIGHED, the count of samples still to weigh.
    db::Recordset rs = station.rack().Rack_Outstanding_Tests(true);
    // The screen has eight slots; further test groups wait until one of these is done.
    for (int i = 0; i < TestGroupSlots && !rs.eof(); ++i, rs.moveNext()) {
        // Codes may come blank-padded; every comparison after this one takes them as trimmed here.
        const QString group = core::trimBlanks(rs.text(QStringLiteral("TEST_GROUP")));
        img_TG[i]->show();
        lbl_tg[i]->setText(group);
        // The session's current group is painted as chosen, so a reload keeps the highlight. The
        // comparison uses the trimmed code.
        paintGroupSlot(i, group == run.session.Curr_TestGroup);
        setTag(lbl_tg[i], group);
        lbl_tg[i]->show();
        lbl_count[i]->setText(rs.text(QStringLiteral("TOBEWEIGHED")));
        setTag(lbl_count[i], lbl_count[i]->text());
        lbl_count[i]->show();
        // The labels are raised above the slot picture drawn in the same rectangle, so clicks and
        // text sit on top.
        lbl_tg[i]->raise();
        lbl_count[i]->raise();
    }
    rs.close();
}

void Form_Test::img_TG_Click(int Index)
{
    core::Session& session = station.services().session;
    session.LastActivity = station.services().clock.now();
    // If the balance is unusable, the liveness check runs at once; within the start-up grace it
    // only re-arms itself.
    if (!balanceUsable()) {
        Timer1_Timer();
        return;
    }
    const QString group = lbl_tg[Index]->text();
    // Clicking the group already shown does nothing outside debug mode, which keeps the current
    // selection.
    if (group == shownGroup && !session.DebugMode)
        return;
    do_Check();
    // Without today's verification the group does not change.
    if (!session.StdCheck_Today && !session.DebugMode)
        return;
    dropSelection();
    shownGroup = group;
    session.Curr_TestGroup = group;
    session.Curr_SampleType.clear();
    session.Curr_SampleId.clear();
    // The batch is reset to null values before Load_Active_Batch, so it stays empty unless exactly
    // one active batch is found.
    session.Curr_BatchId = QString();
    session.Curr_BatchName = QString();
    session.Priority_Filter.clear();
    session.Batch_AllWeighed = false;
    Load_Active_Batch();
    chooseLook(Index);
    // For example, a group with one active batch gets the Batch button in look 0 tagged On, while
    // a group with none or several gets look 1 tagged Idle, which img_Batch_Click ignores.
    const bool batchExists = !session.Curr_BatchName.toString().isEmpty();
    setLook(img_Batch, QStringLiteral("Batch"), batchExists ? 0 : 1);
    setTag(img_Batch, batchExists ? On : Idle);
    Show_Std_Buttons(!session.Curr_TestGroup.isEmpty());
    station.rackView().Refresh_Priority();
    station.rackView().bttn_Nav_Click(1);
    station.header().showStation();
}

void Form_Test::dropSelection()
{
    core::Session& session = station.services().session;
    // The rack position is released before Curr_PosIndex is reset, since the rack needs the old
    // index.
    station.rackView().Rack_Pos_DeActivate(session.Curr_PosIndex);
    session.Curr_PosIndex = -1;
    session.Sel_SampleId.clear();
    session.Curr_SampleId.clear();
    session.Curr_SampleType.clear();
    session.Curr_BatchPos = QVariant();
    Set_Buttons(false, -1);
}

bool Form_Test::positionWeighable() const
{
    const core::Session& session = station.services().session;
    const racks::Rack& rack = station.rack();
    // A standard or no position (-1) passes. A sample's position is weighable only while this
    // station holds the rack and the rack's loaded group is the session's group.
    return session.Curr_PosIndex == -1
        || (rack.isRackLoggedOut(false) && rack.loadedTestGroup() == session.Curr_TestGroup);
}

void Form_Test::chooseLook(int chosenSlot)
{
    for (int i = 0; i < TestGroupSlots; ++i) {
        // Only the chosen slot and slots visible on this form are repainted, so empty hidden slots
        // keep their blank look.
        if (i == chosenSlot || img_TG[i]->isVisibleTo(this))
            paintGroupSlot(i, i == chosenSlot);
    }
}

void Form_Test::paintGroupSlot(int slot, bool chosen)
{
    const ui::Palette& colours = station.services().colours;
    const int look = chosen ? ui::ButtonPicture::Chosen : 0;
    setLook(img_TG[slot], QString(), look);
    for (ui::TouchLabel* label : {lbl_tg[slot], lbl_count[slot]}) {
        QPalette text = label->palette();
        // A chosen slot's text takes the caption colour of the chosen button look, and the others
        // fall back to gold.
        text.setColor(QPalette::WindowText, chosen ? ui::ButtonPicture::captionColour(look, colours) : colours.clrGold);
        label->setPalette(text);
    }
}

void Form_Test::Load_Active_Batch()
{
    core::Session& session = station.services().session;
    db::Recordset rs = station.batch().get_active_batch(session.Curr_TestGroup);
    if (!rs.eof()) {
        session.Curr_BatchName = rs.field(QStringLiteral("BATCH"));
        session.Curr_BatchId = rs.field(QStringLiteral("BATCH_ID"));
        rs.moveNext();
        // A second row means the active batch is ambiguous, so both name and id are cleared and
        // the group works as if it had none.
        if (!rs.eof()) {
            session.Curr_BatchName = QString();
            session.Curr_BatchId = QString();
        }
    }
    rs.close();
}

void Form_Test::Show_Std_Buttons(bool on)
{
    // Matching is on the uppercased group. An empty group leaves both standard buttons as they
    // are.
    const QString group = station.services().session.Curr_TestGroup.toUpper();
    if (group.isEmpty())
        return;
    // Look 0 means switched on and look 1 switched off, the same pair the Save and Tare buttons
    // use.
    const int index = on ? 0 : 1;
    img_std[0]->hide();
    img_std[1]->hide();
    ui::TouchLabel* button = nullptr;
    QString caption;
    // KF and TBN share the first standard button and TAN AUTO uses the second. Any other group
    // ends with both hidden.
    if (group == QLatin1String("KF")) {
        button = img_std[0];
        caption = QStringLiteral("KF Standard");
    } else if (group == QLatin1String("TBN")) {
        button = img_std[0];
        caption = QStringLiteral("TBN Standard");
    } else if (group == QLatin1String("TAN AUTO")) {
        button = img_std[1];
        caption = QStringLiteral("TAN Standard");
    }
    if (!button)
        return;
    setLook(button, caption, index);
    setTag(button, on ? On : Off);
    button->show();
}

void Form_Test::Set_Buttons(bool bEnable, int Index)
{
    const core::Session& session = station.services().session;
    // Here the group is compared with exact case, so only "TAN Man" itself forces the buttons to
    // be allowed.
    if (session.Curr_TestGroup == QLatin1String("TAN Man"))
        bEnable = true;
    // Tare and Save switch on only with a sample chosen or selected, and only for a standard or a
    // real rack position. For example, a sample with Index -1 keeps them off.
    const bool on = bEnable && (!session.Sel_SampleId.isEmpty() || !session.Curr_SampleId.isEmpty())
        && (session.Curr_SampleType == core::SampleType::Standard || Index != -1);
    // The tag records the current state, so repeated calls with the same result repaint nothing.
    // Switching on also shows the standard button in its on look.
    if (on && tag(img_tare) != On) {
        setLook(img_tare, QStringLiteral("Tare"), 0);
        setLook(img_save, QStringLiteral("Save"), 0);
        setTag(img_tare, On);
        setTag(img_save, On);
        Show_Std_Buttons(true);
    } else if (!on && tag(img_tare) != Off) {
        setLook(img_tare, QStringLiteral("Tare"), 1);
        setLook(img_save, QStringLiteral("Save"), 1);
        setTag(img_tare, Off);
        setTag(img_save, Off);
    }
}

bool Form_Test::Rack_Refresh(bool)
{
    // Empties the group column and hides both standards. It always returns true.
    for (int i = 0; i < TestGroupSlots; ++i) {
        img_TG[i]->hide();
        for (ui::TouchLabel* label : {lbl_tg[i], lbl_count[i]}) {
            label->clear();
            label->hide();
        }
    }
    img_std[0]->hide();
    img_std[1]->hide();
    return true;
}

void Form_Test::Rack_OnClick()
{
    // The rack reports its current position, and Tare and Save follow from it and whether the
    // balance is initialised.
    Set_Buttons(scale->Initialized(), station.services().session.Curr_PosIndex);
}

void Form_Test::Quick_Show(int)
{
    Set_Buttons(scale->Initialized(), station.services().session.Curr_PosIndex);
}

bool Form_Test::OpenBatch(const QString& Mode)
{
    core::Session& session = station.services().session;
    // AppState is IDLE for as long as the batch form is open and returns to ACTIVE afterwards.
    session.AppState = QStringLiteral("IDLE");
    session.Batch_Mode = Mode;
    Load_Active_Batch();
    const QString group = session.Curr_TestGroup.toUpper();
    // A TBN standard may come before any TBN sample has asked for the titrator.
    if (group == QLatin1String("TBN") && session.TBN_Instrument.isEmpty())
        station.chooseTbnInstrument();
    // A test group without a batch form (such as "TAN Man") has nothing to place: its samples may
    // be weighed. A TBN item waits for its titrator.
    bool result = group != QLatin1String("TBN");
    // A null form means the group has no batch form, so the default result stands. Otherwise the
    // form's outcome is what Batch_Active holds after it closes.
    if (const auto form = BatchForm::forTestGroup(station, group, session.TBN_Instrument, this)) {
        form->Form_Load();
        station.showModal(*form);
        result = session.Batch_Active;
    }
    // A position chosen for deletion is no place for the next weight.
    if (Mode == QLatin1String("EDIT"))
        session.Curr_BatchPos = QVariant();
    session.Batch_Mode.clear();
    session.AppState = QStringLiteral("ACTIVE");
    session.LastActivity = station.services().clock.now();
    return result;
}

void Form_Test::img_Batch_Click()
{
    // Only a group with exactly one active batch tags the button On. Editing opens the batch form
    // in EDIT mode.
    if (tag(img_Batch) == On)
        OpenBatch(QStringLiteral("EDIT"));
}

void Form_Test::img_tare_Click()
{
    scale->Tare_Scale();
}

void Form_Test::img_Reset_Click()
{
    scale->do_Initialization();
}

void Form_Test::oScale_WeightOnChange(const QString& sData)
{
    // While the verification is open, the weight label keeps "VERIFYING" and the verification's
    // own text.
    if (station.services().session.StdCheck_Open)
        return;
    // An error reply or another unit than grams shows instead of a number, so nobody takes it
    // for a weight.
    const QString fault = scale->Reading_Fault();
    lbl_Weight->setText(fault.isEmpty() ? sData : fault);
    showReadingState();
}

void Form_Test::tmr_Reading_Timer()
{
    showReadingState();
}

void Form_Test::showReadingState()
{
    if (station.services().session.StdCheck_Open || !scale)
        return;
    // A silent balance clears the weight and shows NO READING. A fault leaves the fault text alone
    // in the weight label, and otherwise the stability word is shown.
    if (!scale->Scale_Active()) {
        lbl_Weight->clear();
        lbl_WeightState->setText(NoReading);
    } else if (!scale->Reading_Fault().isEmpty()) {
        lbl_WeightState->clear(); // the display says what the balance reports
    } else {
        lbl_WeightState->setText(scale->is_Stable_Weight() ? Stable : NotStable);
    }
}

bool Form_Test::Process_Sample(int Index, const QVariant& sSampleId, const QString& sStatus)
{
    // Index is the zero-based rack position, or -1 for a standard. The sample id is taken from the
    // session, not from the argument.
    Q_UNUSED(sSampleId);
    core::Session& session = station.services().session;
    if (!balanceUsable()) {
        Timer1_Timer();
        return false;
    }
    bool result = false;
    // Each call starts with no earlier result kept and no removed weight.
    previousResult.clear();
    removedWeight.reset();
    session.Batch_AllWeighed = false;
    Set_Buttons(false, Index);
    const bool ready = scale->Initialized() || session.DebugMode;
    // A position already DONE asks whether to weigh again. An empty answer leaves it as it is, and
    // the result stays false.
    if (ready && sStatus == QLatin1String("DONE")) {
        const QString stored = station.rackView().lbl_Result[Index]->text().trimmed();
        const QString sample = session.Curr_SampleId.trimmed();
        const QString action = station.services().dialogs.weightRedo(
            stored.isEmpty() ? RedoSampleNoWeight.arg(sample).arg(Index + 1)
                             : RedoSample.arg(sample).arg(Index + 1).arg(stored));
        if (!action.isEmpty()) {
            // The weight being removed is handed to the wait window, so the operator sees what the
            // re-weigh replaces. An empty string means none was shown.
            removedWeight = stored;
            result = true;
            session.Curr_SampleType = core::SampleType::Sample;
            const auto position = station.rack().Pos(Index + 1);
            auto* weights = position ? dynamic_cast<results::Weights*>(position->Rec()) : nullptr;
            // Assigning an empty weight and saving clears the stored result before the new
            // weighing. Any failure leaves the position unchanged and shows DeleteFailed.
            if (weights && weights->Weight_Assigned(QString()) && weights->Save_Weight(station.employee().Emp_Num)) {
                QLabel* label = station.rackView().lbl_Result[Index];
                if (action == QLatin1String("APPEND"))
                    previousResult = label->text();
                else
                    label->clear();
                position->setStatus(QStringLiteral("READY"));
                station.rackView().Init_Rack_Position(Index);
            } else {
                core::Show_Alert(station.services().dialogs, DeleteFailed);
            }
        }
    } else {
        // Any other position goes ahead only when the balance is initialised and the position has
        // a status.
        result = scale->Initialized() && !sStatus.isEmpty();
    }
    if (result || session.DebugMode)
        result = OpenBatch(QStringLiteral("DEFAULT"));
    Set_Buttons(result, Index);
    return result;
}

void Form_Test::img_std_Click(int)
{
    core::Session& session = station.services().session;
    session.LastActivity = station.services().clock.now();
    if (!(scale->Initialized() || session.DebugMode))
        return;
    do_Check();
    // A standard is weighed only after today's verification.
    if (!session.StdCheck_Today)
        return;
    if (session.Curr_PosIndex != -1) {
        station.rackView().Rack_Pos_DeActivate(session.Curr_PosIndex);
        // A standard is weighed on its own: its weight must not land in the sample's record.
        session.Curr_PosIndex = -1;
    }
    const instruments::TestGroup* group = instruments::Catalogue::weighedGroup(session.Curr_TestGroup);
    // A group with a standard id gets the id for the current time of day. Otherwise Curr_SampleId
    // keeps its value.
    if (group && !group->standardId.isEmpty())
        session.Curr_SampleId = group->standardIdAt(station.services().clock.now().time());
    session.Curr_SampleType = core::SampleType::Standard;
    // The standard type string is passed as the status, so it is never empty, and the default
    // branch of Process_Sample goes ahead when the balance is initialised.
    if (Process_Sample(-1, session.Curr_SampleId, core::SampleType::Standard)) {
        Quick_Show(-1);
    } else {
        // A refused standard clears its id and type, so the next save does not weigh it.
        session.Curr_SampleType.clear();
        session.Curr_SampleId.clear();
        Set_Buttons(false, 0);
    }
}

void Form_Test::img_save_Click()
{
    core::Session& session = station.services().session;
    if (session.DebugMode) {
        station.batch().Save_Batch(QStringLiteral("14223"), QStringLiteral("PCT10292013-02"),
                                   instruments::Catalogue::Tan().code, instruments::Catalogue::Tan().testGroup);
        return;
    }
    session.LastActivity = station.services().clock.now();
    // A wait window already open blocks a second Save, since both would store the same weight.
    if (waiting || !scale->Initialized())
        return;
    // A sample needs a rack position; only a standard is weighed without one.
    if (session.Curr_SampleType != core::SampleType::Standard && session.Curr_PosIndex == -1)
        return;
    if (!positionWeighable()) {
        {
            // The held message trail keeps the refusal alert with its journal entry until the
            // block ends.
            const journal::MessageTrail::Held held(station.services().journal.dialogs());
            core::Show_Alert(station.services().dialogs, NotThisRack);
            JournalEvents(station.services()).weighing(JournalEvents::Refused, QString(), QString(), NotThisRack);
        }
        dropSelection();
        return;
    }
    session.AppState = QStringLiteral("IDLE");
    // The forms are disabled while the wait window stays usable as the only way out. Both the
    // cancel path and Save_Weight enable them again.
    setFormsEnabled(false);
    // The window asks for the station code on each load. This form sets it to "SCALE", so the
    // balance picture is shown.
    waiting = new Form_StableResult(station.services(), *scale, [this] { return station.employee().Station; }, this);
    waiting->setRemovedWeight(removedWeight);
    connect(waiting, &Form_StableResult::stableWeight, this, &Form_Test::Save_Weight);
    // Cancel journals the cancelled weighing, drops the window and gives the forms back, but
    // leaves the selected sample chosen.
    connect(waiting, &Form_StableResult::cancelled, this, [this] {
        JournalEvents(station.services()).weighing(JournalEvents::Cancelled, QString(), QString());
        finishWaiting();
        station.services().session.AppState = QStringLiteral("ACTIVE");
        setFormsEnabled(true);
    });
    waiting->show();
}

void Form_Test::finishWaiting()
{
    if (!waiting)
        return;
    // deleteLater is used because this runs inside the window's own stableWeight emission, and
    // deleting it at once would destroy the sender mid-signal. Clearing the pointer lets the next
    // Save through.
    waiting->close();
    waiting->deleteLater();
    waiting = nullptr;
}

void Form_Test::setFormsEnabled(bool enabled)
{
    setEnabled(enabled);
    station.rackView().setEnabled(enabled);
}

void Form_Test::Save_Weight(const QString& strWeight)
{
    finishWaiting();
    Services& run = station.services();
    // AppState is ACTIVE again before the store, because the store may open further dialogs and
    // forms.
    run.session.AppState = QStringLiteral("ACTIVE");
    const JournalEvents journal(run);
    // The line of this reading: more arrive while the database is written.
    Weighing weighing{journal.work(), strWeight, scale->Weight_Line(), journal.messageMark(), {}, false, false};
    {
        // What is said about the weight is shown once its record is written.
        const journal::MessageTrail::Held held(run.journal.dialogs());
        const QString outcome = storeWeighing(weighing);
        // An empty outcome means the balance or the selection was not ready and nothing happened,
        // so no journal entry is written.
        if (!outcome.isEmpty())
            journal.weighing(weighing.work, outcome, strWeight, weighing.line,
                             journal.messagesSince(weighing.messageMark), weighing.previous);
    }
    // Only a batch saved and fully weighed offers its import file. The active work-order label
    // then shows the sample.
    if (weighing.offerImport) {
        offerImportFile();
        station.rackView().lbl_ActiveWo->setText(weighing.work.sample);
    }
    Form_Rack& rack = station.rackView();
    if (!rack.lbl_ActiveWo->text().isEmpty()) {
        rack.lbl_ActiveWo->show();
        rack.shp_ActiveWO->show();
    }
    // A refusal for a missing verification runs the verification check straight after.
    if (weighing.verify)
        do_Check();
    setFormsEnabled(true);
}

QString Form_Test::storeWeighing(Weighing& weighing)
{
    core::Session& session = station.services().session;
    const int index = session.Curr_PosIndex;
    const bool sampleOrStandard = session.Curr_SampleType == core::SampleType::Sample
        || session.Curr_SampleType == core::SampleType::Standard;
    // The position is checked again at store time, because the rack may have changed while the
    // wait window was open.
    if (!positionWeighable()) {
        core::Show_Alert(station.services().dialogs, NotThisRack);
        dropSelection();
        return JournalEvents::Refused;
    }
    // A balance not ready, or no sample, standard or position, returns empty so that nothing is
    // journalled.
    if (!(scale->Initialized() && scale->Scale_Active() && (sampleOrStandard || index != -1)))
        return {};
    // In debug mode this check always passes. Otherwise both today's flag and the date of the last
    // verification must match today's clock date.
    if (!verifiedToday()) {
        const QDate last = session.Last_Verification_Date.toDateTime().date();
        core::Show_Alert(station.services().dialogs,
                         NotVerifiedToday.arg(session.Curr_SampleId.trimmed(),
                                              QLocale().toString(last, QLocale::ShortFormat)));
        weighing.verify = true;
        return JournalEvents::Refused;
    }
    if (index != -1)
        return storeSampleWeight(index, weighing);
    // A standard's weight goes into a batch and an import file: it is checked as a sample's is.
    results::Weights standard(station.services().db, session, station.services().dialogs);
    if (weighing.reading.trimmed().isEmpty() || !standard.Weight_Assigned(weighing.reading))
        return JournalEvents::Refused;
    return weightStored(index, nullptr, weighing);
}

bool Form_Test::verifiedToday() const
{
    const core::Session& session = station.services().session;
    return session.DebugMode
        || (session.StdCheck_Today
            && session.Last_Verification_Date.toDateTime().date() == station.services().clock.now().date());
}

QString Form_Test::storeSampleWeight(int index, Weighing& weighing)
{
    const auto position = station.rack().Pos(index + 1);
    auto* weights = position ? dynamic_cast<results::Weights*>(position->Rec()) : nullptr;
    if (!weights || !weights->Weight_Assigned(weighing.reading))
        return JournalEvents::Refused;
    // A weight stored by another station since this one opened the sample is settled before this
    // save.
    if (const QString refused = checkStoredMeanwhile(index, *weights, weighing); !refused.isEmpty())
        return refused;
    const bool saved = weights->Save_Weight(station.employee().Emp_Num);
    // Any earlier half-done save for this same position is forgotten once a new save has been made
    // on it, whatever its outcome.
    if (halfDone && halfDone->position == position)
        halfDone.reset();
    if (saved)
        return weightStored(index, weights, weighing);
    switch (weights->Save_Outcome()) {
    // Unknown means the database gave no answer. HalfDone is remembered so finishHalfDoneSave can
    // complete it. Any other failure is a refusal.
    case results::Weights::Outcome::Unknown:
        return JournalEvents::Unknown;
    case results::Weights::Outcome::HalfDone:
        halfDone = HalfDoneSave{position, index, weighing};
        return JournalEvents::HalfDone;
    default:
        return JournalEvents::Refused;
    }
}

QString Form_Test::checkStoredMeanwhile(int index, results::Weights& weights, Weighing& weighing)
{
    Services& run = station.services();
    racks::Rack& rack = station.rack();
    const QString sample = run.session.Curr_SampleId.trimmed();
    racks::Rack::PositionNow now;
    QString databaseText;
    {
        // Database errors from the read are held and taken as text, so they can be shown in one
        // alert with the outcome.
        const db::dbModule::HeldErrors errors(run.db);
        now = rack.Position_Now(index + 1);
        databaseText = errors.text();
    }
    // Without an answer it cannot be known whether the weight would overwrite another station's,
    // so the save is refused and Save must be touched again.
    if (!now.read) {
        core::Show_Alert(run.dialogs, RackNotRead.arg(sample) + QStringLiteral("\r\n\r\n") + databaseText);
        return JournalEvents::Refused;
    }
    core::Show_Alert(run.dialogs, databaseText); // warnings of a read that answered
    // If the rack is no longer held here, the selection is dropped and the rack view shows who
    // holds it.
    if (!now.held) {
        JournalEvents(run).event(journal::JournalEvent::RackTakenOver);
        core::Show_Alert(run.dialogs, RackTakenOver.arg(sample, rack.Rack_Desc()));
        dropSelection();
        station.rackView().showHold();
        return JournalEvents::Refused;
    }
    // Empty, or what this station itself stored or may have stored: no other weight.
    if (now.weight.isEmpty() || now.weight == weights.Stored_Weight() || now.weight == weights.Sent_Weight())
        return {};
    // The record takes on the other station's weight before the question, so a refusal keeps that
    // weight as the stored one.
    weights.setDflt_Weight(now.weight);
    weights.setStored_Weight(now.weight);
    const auto position = rack.Pos(index + 1);
    // An empty answer keeps the other weight: the record and position become DONE, the selection
    // is dropped and the outcome is Cancelled.
    if (run.dialogs.weightRedo(RedoStoredMeanwhile.arg(sample).arg(index + 1).arg(now.weight)).isEmpty()) {
        // The other weight stays, and the position shows it.
        weights.setStatus(QStringLiteral("DONE"));
        position->setStatus(QStringLiteral("DONE"));
        station.rackView().Init_Rack_Position(index);
        dropSelection();
        return JournalEvents::Cancelled;
    }
    // Re-weighing first clears the other weight with an empty save. Only then is this reading
    // assigned again, and the other weight is kept as previous for the journal.
    if (!weights.Weight_Assigned(QString()) || !weights.Save_Weight(station.employee().Emp_Num)) {
        core::Show_Alert(run.dialogs, DeleteFailed);
        return JournalEvents::Refused;
    }
    weighing.previous = now.weight;
    weights.Weight_Assigned(weighing.reading);
    return {};
}

QString Form_Test::weightStored(int index, results::Weights* weights, Weighing& weighing)
{
    core::Session& session = station.services().session;
    Form_Rack& rack = station.rackView();
    session.Rack_Saved = true;
    weightText = weighing.reading;
    session.Curr_Weight = weightText;
    if (weights) {
        // The label shows the weight as the laboratory keeps it.
        rack.lbl_Result[index]->setText(results::Weights::storedText(weightText));
        const auto position = station.rack().Pos(index + 1);
        position->setStatus(weights->Status());
        position->setPriority(weights->Priority());
    }
    setLook(img_save, QStringLiteral("Save"), 1);
    bool batchPosition = false;
    // Curr_BatchPos holds text or nothing. For example, "3" parses to 3 and makes batch item 2
    // take the weight, while empty or non-numeric text leaves the batch alone.
    const int batchPos = session.Curr_BatchPos.toString().toInt(&batchPosition);
    // In debug mode no batch is saved.
    if (!session.DebugMode && batchPosition && batchPos > 0)
        weighing.offerImport = saveToBatch(weighing.reading);
    // The batch may have been created by this save.
    weighing.work.batch = session.Curr_BatchName.toString().trimmed();
    weighing.work.batchId = session.Curr_BatchId.toString();
    if (weights) {
        rack.Init_Rack_Position(index);
        // For a sample, the position is redrawn before Curr_PosIndex is reset, since
        // Init_Rack_Position needs the index. For a standard the index is already -1.
        session.Curr_PosIndex = -1;
    }
    session.Curr_SampleId.clear();
    session.Sel_SampleId.clear();
    session.Curr_SampleType.clear();
    weightText.clear();
    // The next item placed in a batch starts without a weight.
    session.Curr_Weight = QStringLiteral("");
    // Clearing the sample before Set_Buttons switches Tare and Save off, and the group counts are
    // reloaded to take the weighed sample off.
    Set_Buttons(false, session.Curr_PosIndex);
    Load_TestGroups();
    return JournalEvents::Saved;
}

void Form_Test::finishHalfDoneSave()
{
    if (!halfDone)
        return;
    // std::exchange takes the pending save and clears the member in one step, so a re-entrant call
    // finds nothing to finish.
    const HalfDoneSave pending = *std::exchange(halfDone, std::nullopt);
    auto* weights = dynamic_cast<results::Weights*>(pending.position->Rec());
    // The record may since have been saved again or finished elsewhere, so it is completed only if
    // it still reports HalfDone.
    if (!weights || weights->Save_Outcome() != results::Weights::Outcome::HalfDone)
        return;
    Services& run = station.services();
    const JournalEvents journal(run);
    const int shown = journal.messageMark();
    {
        const journal::MessageTrail::Held held(run.journal.dialogs());
        const bool finished = weights->Finish_Save();
        // The journal entry repeats the original reading, line and previous weight, with the
        // outcome of this second attempt.
        journal.weighing(pending.weighing.work, finished ? JournalEvents::Saved : JournalEvents::HalfDone,
                         pending.weighing.reading, pending.weighing.line, journal.messagesSince(shown),
                         pending.weighing.previous);
        pending.position->setStatus(weights->Status());
    }
    Form_Rack& rack = station.rackView();
    // The position is redrawn only if the same position object still sits at that index, since the
    // rack may have been reloaded meanwhile.
    if (pending.index >= 0 && station.rack().Pos(pending.index + 1) == pending.position)
        rack.Init_Rack_Position(pending.index);
    // Finished, or said to be left half-done: the sample needs no save question any more.
    if (run.session.Curr_PosIndex == pending.index) {
        dropSelection();
        run.session.Rack_SampleId.clear();
    }
}

bool Form_Test::saveToBatch(const QString& strWeight)
{
    Services& run = station.services();
    core::Session& session = run.session;
    batches::Batch& batch = station.batch();
    // Batch positions are one-based, so position 1 is item 0. An item past the batch's sample list
    // still saves the batch, but places no weight.
    const int item = session.Curr_BatchPos.toString().toInt() - 1;
    if (item < batch.sample().size()) {
        batch.sample()[item].setWeight(strWeight);
        batch.sample()[item].setEmp_Num(station.employee().Emp_Num);
    }
    bool saved = false;
    QString databaseText;
    {
        const db::dbModule::HeldErrors errors(run.db);
        saved = batch.Save_Batch(session.Curr_BatchId, session.Curr_BatchName, session.Curr_Instrument,
                                 session.Curr_TestGroup);
        databaseText = errors.text();
    }
    if (saved) {
        // A successful save may have created the batch, so its id and name are taken back into the
        // session.
        session.Curr_BatchId = batch.Batch_Id();
        session.Curr_BatchName = batch.Batch_Name();
        core::Show_Alert(run.dialogs, databaseText); // warnings of a save that was done
    } else if (item >= 0 && item < batch.sample().size()) {
        const QString name = session.Curr_BatchName.toString().trimmed();
        // A failed save keeps the item, with batch name, instrument and group, to go into the next
        // save of this batch.
        const bool kept = batch.keepPending({batch.sample()[item], name, session.Curr_Instrument, session.Curr_TestGroup});
        const QString said = (run.db.lastCallUnanswered() ? BatchUnanswered : BatchNotStored)
                                 .arg(session.Curr_SampleId.trimmed(), name)
                                 .arg(item + 1)
            + (kept ? QString() : BatchKeptInMemory);
        core::Show_Alert(run.dialogs, databaseText.isEmpty() ? said : said + QStringLiteral("\r\n\r\n") + databaseText);
    }
    // Only a batch the database holds as it is in memory may go to the instrument.
    return saved && session.Batch_AllWeighed;
}

// Answers other than 6 leave without an import file. The question names the batch, instrument and
// group the file is for.
void Form_Test::offerImportFile()
{
    Services& run = station.services();
    const QString group = run.session.Curr_TestGroup.toUpper();
    const QString target = ImportTarget.arg(run.session.Curr_BatchName.toString().trimmed(), run.session.Curr_Instrument,
                                            run.session.Curr_TestGroup);
    if (run.dialogs.yesNo(ImportQuestion + QStringLiteral("\r\n\r\n") + target) != 6)
        return;
    // The batch form is loaded only to write the import file; it is not shown.
    if (const auto form = BatchForm::forTestGroup(station, group, run.session.TBN_Instrument, this)) {
        form->Form_Load();
        form->Make_ImportFile();
    }
}

void Form_Test::setLook(ui::TouchLabel* button, const QString& caption, int index)
{
    // Before Layout_Screen gives a button its size, the picture is painted at buttonSize(). The
    // "look" property keeps the index painted.
    button->setPixmap(ui::ButtonPicture::paint(button->size().isEmpty() ? buttonSize() : button->size(), caption, index,
                                               station.services().colours));
    button->setProperty("look", index);
}

void Form_Test::setTag(QWidget* control, const QString& value)
{
    control->setProperty("tag", value);
}

QString Form_Test::tag(const QWidget* control) const
{
    return control->property("tag").toString();
}

double Form_Test::layoutMm() const
{
    // Physical millimetres on this screen, multiplied by the palette's scale factor.
    return ui::ScreenMode::pixelsPerMm(this) * station.services().colours.scale;
}

QSize Form_Test::buttonSize() const
{
    // Buttons are 18 mm squares. For example, 4 px per mm at scale 1 gives 72 x 72 px.
    const int side = qRound(18 * layoutMm());
    return QSize(side, side);
}

void Form_Test::Layout_Screen()
{
    Services& run = station.services();
    Form_Rack& rack = station.rackView();
    const QRect screen = run.screenMode.area(&rack);
    const double mm = layoutMm();
    const QSize button = buttonSize();
    Form_Header& header = station.header();
    const int headerHeight = header.height();

    // The weight display holds the balance's words too ("UNDERLOAD", "VERIFYING").
    img_Weight->setGeometry(10, 10, qRound(12 * mm), button.height());
    img_Weight->setPixmap(balancePicture(img_Weight->width(), run.colours));
    lbl_Weight->setGeometry(img_Weight->geometry().right() + 9, 10, qRound(76 * mm), button.height());
    // As wide as the longest word of a state, whichever font stands in for Eurostile.
    int stateWidth = qRound(20 * mm);
    for (const QString& state : {Stable, NotStable, NoReading}) {
        for (const QString& word : state.split(QLatin1Char(' ')))
            stateWidth = std::max(stateWidth, lbl_WeightState->fontMetrics().horizontalAdvance(word) + 2);
    }
    lbl_WeightState->setGeometry(lbl_Weight->geometry().right() + qRound(2 * mm), 10, stateWidth, button.height());
    const int rowTop = img_Weight->geometry().bottom() + qRound(4 * mm);
    // With 72 px buttons, the step is qRound(75.6) = 76, so the five buttons start at x = 10, 86,
    // 162, 238 and 314.
    const int step = qRound(button.width() * 1.05);
    int x = 10;
    for (ui::TouchLabel* control : {img_Reset, img_tare, img_save, img_Batch, img_refresh}) {
        control->setGeometry(x, rowTop, button.width(), button.height());
        x += step;
    }
    // Reset and Refresh always work, so they never look switched off.
    setLook(img_Reset, QStringLiteral("Reset"), 0);
    setLook(img_tare, QStringLiteral("Tare"), 1);
    setLook(img_save, QStringLiteral("Save"), 1);
    setLook(img_Batch, QStringLiteral("Batch"), 1);
    setLook(img_refresh, QStringLiteral("Refresh"), 0);

    // Test groups in a column under the first button, the standards beside them.
    const QSize group(step * 2 + button.width(), qRound(13 * mm));
    int y = rowTop + qRound(button.height() * 1.1);
    for (int i = 0; i < TestGroupSlots; ++i) {
        img_TG[i]->setGeometry(10, y, group.width(), group.height());
        const int codeWidth = group.width() * 6 / 10;
        lbl_tg[i]->setGeometry(10, y, codeWidth, group.height());
        lbl_count[i]->setGeometry(10 + codeWidth, y, group.width() - codeWidth, group.height());
        y += qRound(group.height() * 1.1);
    }
    const int standardLeft = 10 + group.width() + qRound(step * 0.1) + button.width() / 4;
    // The standards sit in the first and second rows below the button row, and the verification
    // banner in the third.
    for (int i = 0; i < 2; ++i)
        img_std[i]->setGeometry(standardLeft, rowTop + qRound(button.height() * 1.1) * (i + 1), step * 2 - 10,
                                button.height());
    // The form is as wide as its rightmost part plus a 10 px margin, and the rack takes the rest
    // of the screen.
    const int width = std::max({lbl_WeightState->geometry().right(), x, standardLeft + step * 2}) + 10;
    // Under the standards, beside the test groups.
    lbl_Verification->setGeometry(standardLeft, rowTop + qRound(button.height() * 1.1) * 3, step * 2 - 10,
                                  qRound(60 * mm));
    frame_debug->setGeometry(10, y, width - 20, qRound(30 * mm));
    frame_debug->setVisible(run.session.DebugMode);
    // The form fills the screen below the header, but grows when the group column and debug frame
    // need more.
    const int formHeight = qMax(screen.height() - headerHeight, y + (run.session.DebugMode ? qRound(32 * mm) : 0));
    setGeometry(0, headerHeight, width, formHeight);

    header.setGeometry(0, 0, screen.width(), headerHeight);
    const QWidget* panel = header.findChild<QWidget*>(QStringLiteral("shp_mainPanel"));
    const int margin = panel ? panel->x() : 0;
    // The header panel keeps the same margin on both sides as its left offset.
    header.Resize_Panel(static_cast<qint16>(screen.width() - 2 * margin));
    // The rack cells fit the width left of the screen after this form and two gaps, and the height
    // below the header.
    rack.fitCells(QSize(screen.width() - width - 2 * Form_Rack::Gap, screen.height() - headerHeight));
    rack.Resize_Rack(width, headerHeight);
}

} // namespace ws::station
