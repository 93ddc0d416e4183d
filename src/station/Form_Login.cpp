/*
 * Runs the login screen that starts and ends each operator session. Form_Load readies the session,
 * creates the working forms and, in debug mode, asks for the password at once; cmd_Login_Click
 * asks until a password is accepted or cancelled, then showWorkingForms swaps this screen for the
 * header, test and rack forms. An application-wide event filter stamps session.LastActivity on
 * each press, and Timer1 checks it every second to call Hibernate, which returns to this screen.
 * unload() sets ended so the program's end runs once, whether Exit or closing the window comes
 * first.
 */
#include "station/Form_Login.h"

#include "core/Dialogs.h"
#include "core/Session.h"
#include "core/commonModule.h"
#include "journal/JournalEvent.h"
#include "platform/Clock.h"
#include "results/Employee.h"
#include "station/Form_Header.h"
#include "station/Form_Rack.h"
#include "station/Form_Test.h"
#include "station/JournalEvents.h"
#include "station/LoginPicture.h"
#include "station/Station.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/ScreenMode.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace ws::station {

namespace {

// The picture takes 60 % of the screen's width at most, in a 16:10 frame.
QSize pictureSize(const QRect& area)
{
    // Integer steps in this order: for a 1920x1080 area the width limit is 1152, the height limit
    // 1080*8/10 = 864, times 16/10 = 1382, so the picture is 1152x720.
    const int width = std::min(area.width() * 6 / 10, area.height() * 8 / 10 * 16 / 10);
    return QSize(width, width * 10 / 16);
}

const QString InvalidLogin = QStringLiteral("Invalid login provided, please try again.");

} // namespace

Form_Login::Form_Login(Station& station, QWidget* parent)
    : QWidget(parent)
    , img_Login_(new QLabel(this))
    , cmd_Login(new QPushButton(QStringLiteral("Login"), this))
    , cmd_Exit(new QPushButton(QStringLiteral("Exit"), this))
    , station(station)
{
    setObjectName(QStringLiteral("Form_Login"));
    img_Login_->setObjectName(QStringLiteral("img_Login_"));
    cmd_Login->setObjectName(QStringLiteral("cmd_Login"));
    cmd_Exit->setObjectName(QStringLiteral("cmd_Exit"));
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &Form_Login::Timer1_Timer);
    connect(cmd_Login, &QPushButton::clicked, this, &Form_Login::cmd_Login_Click);
    connect(cmd_Exit, &QPushButton::clicked, this, &Form_Login::cmd_Exit_Click);
    // Installed on the application, not on this widget, so touches and keys on every form and
    // dialog pass through eventFilter.
    QCoreApplication::instance()->installEventFilter(this);
}

bool Form_Login::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin || type == QEvent::KeyPress)
        station.services().session.LastActivity = station.services().clock.now();
    // The event is only observed, never consumed.
    return QWidget::eventFilter(watched, event);
}

void Form_Login::Form_Load()
{
    core::Session& session = station.services().session;
    session.StdCheck_Today = false;
    ui::Init_Colours(station.services().colours);
    // The scale is set before createWorkingForms, since the header and rack layouts multiply their
    // millimetres by it.
    station.services().colours.scale = station.services().screenMode.scale(this);
    session.AppState = QStringLiteral("IDLE");
    session.LastActivity = station.services().clock.now();
    station.createWorkingForms();
    // Read once the forms exist: the debug flag comes from the test form's check box.
    session.DebugMode = station.test().chk_debug->isChecked();
    // The sleep timer runs only while someone is logged in; showWorkingForms starts it.
    Timer1.stop();

    setGeometry(station.services().screenMode.area(this));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, Qt::black);
    setPalette(back);
    for (QPushButton* button : {cmd_Login, cmd_Exit}) {
        QPalette look = button->palette();
        look.setColor(QPalette::Button, station.services().colours.clrMidnight);
        button->setPalette(look);
        ui::Set_Font(button, QString(), QStringLiteral("Eurostile"), station.services().colours.points(16), true,
                     station.services().colours.clrGold);
    }
    layOut();
    if (session.DebugMode)
        cmd_Login_Click();
}

void Form_Login::layOut()
{
    // Sized from this form's own rectangle, so resizeEvent redraws the picture and moves the
    // buttons for the new size.
    const QSize size = pictureSize(rect());
    img_Login_->setPixmap(LoginPicture::paint(size, station.services().colours));
    QRect place(QPoint(0, 0), size);
    place.moveCenter(rect().center());
    img_Login_->setGeometry(place);
    // Touch targets of at least 10 mm high (30 mm wide), Login on the left and Exit on the right
    // of the picture's top edge.
    const double pixelsPerMm = ui::ScreenMode::pixelsPerMm(this);
    const QSize buttonSize(qRound(30 * pixelsPerMm), qRound(12 * pixelsPerMm));
    cmd_Login->setGeometry(QRect(img_Login_->geometry().topLeft(), buttonSize));
    cmd_Exit->setGeometry(QRect(QPoint(img_Login_->geometry().right() + 1 - buttonSize.width(), img_Login_->y()),
                                buttonSize));
}

void Form_Login::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void Form_Login::cmd_Login_Click()
{
    core::Session& session = station.services().session;
    const QString before = session.AppState;
    session.AppState = QStringLiteral("LOGIN");
    bool loggedIn = false;
    bool cancelled = false;
    while (!loggedIn && !cancelled) {
        setVisible(true);
        // A blank answer asks again without an alert, a wrong password alerts and asks again, and
        // cancel ends the loop once the answer given with it has been tried.
        const core::KeyInputResult answer = station.services().dialogs.keyInput(QStringLiteral("Enter Password"), true);
        cancelled = answer.bCancel;
        if (!answer.sInput.trimmed().isEmpty()) {
            loggedIn = station.employee().Login(answer.sInput);
            if (loggedIn)
                station.header().showUser();
            else
                core::Show_Alert(station.services().dialogs, InvalidLogin);
        }
        // If the program ended while the password dialog was open, nothing more is done with the
        // unloaded forms.
        if (ended)
            return;
    }
    if (!loggedIn) {
        // A cancelled login puts back the earlier state, such as HIBERNATE, so the sleep timer and
        // the next login see it unchanged.
        session.AppState = before;
        return;
    }
    JournalEvents(station.services()).event(journal::JournalEvent::Login);
    station.finishEarlierWork();
    // A sleep emptied the working forms; the counts are read afresh for the new session.
    if (before == QLatin1String("HIBERNATE"))
        station.test().User_Login();
    showWorkingForms();
    session.AppState = QStringLiteral("ACTIVE");
    session.LastActivity = station.services().clock.now();
}

void Form_Login::showWorkingForms()
{
    hide();
    station.header().show();
    station.test().show();
    station.services().screenMode.show(&station.rackView());
    station.test().do_Check();
    station.test().Timer1.start();
    // The station sleeps after a while without activity once someone has logged in.
    Timer1.start();
}

void Form_Login::cmd_Exit_Click()
{
    App_Exit();
}

void Form_Login::App_Exit()
{
    if (ended)
        return;
    // unload sets ended before close, so the closeEvent that close triggers neither unloads again
    // nor emits programEnded a second time.
    unload();
    close();
    emit station.programEnded();
}

void Form_Login::closeEvent(QCloseEvent* event)
{
    if (!ended) {
        unload();
        emit station.programEnded();
    }
    QWidget::closeEvent(event);
}

void Form_Login::unload()
{
    ended = true;
    Timer1.stop();
    // However the program ends, the rack goes back first.
    station.giveRackBack();
    JournalEvents(station.services()).event(journal::JournalEvent::ProgramEnd);
    Unload_Main_Forms(station.forms());
}

void Form_Login::showSplash()
{
    // 600 seconds back is past SleepAfterSeconds, so the station counts as long idle.
    station.services().session.LastActivity = station.services().clock.now().addSecs(-600);
    Hibernate();
}

void Form_Login::Hibernate()
{
    core::Session& session = station.services().session;
    session.LastActivity = station.services().clock.now().addSecs(-600);
    JournalEvents(station.services()).event(journal::JournalEvent::Sleep);
    // The session ends before this screen is shown and AppState becomes HIBERNATE, the state
    // cmd_Login_Click checks to read the test form's counts afresh.
    station.endSession();
    station.services().screenMode.show(this);
    session.AppState = QStringLiteral("HIBERNATE");
    station.test().Hibernate();
    station.test().Timer1.stop();
    station.test().hide();
    station.rackView().hide();
    station.header().hide();
    Timer1.stop();
}

void Form_Login::Timer1_Timer()
{
    core::Session& session = station.services().session;
    // A dialog waits for the operator (or the balance): the station is in use, and its idle time
    // counts from when the dialog is gone.
    if (ui::Dialog_Open()) {
        session.LastActivity = station.services().clock.now();
        return;
    }
    // Only an ACTIVE station sleeps: with LastActivity at t, the tick at t + 300 seconds reaches
    // SleepAfterSeconds and calls Hibernate, while IDLE, LOGIN and HIBERNATE are never put to
    // sleep here.
    if (session.AppState == QLatin1String("ACTIVE")
        && session.LastActivity.secsTo(station.services().clock.now()) >= SleepAfterSeconds)
        Hibernate();
}

} // namespace ws::station
