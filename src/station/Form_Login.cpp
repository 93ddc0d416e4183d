#include "station/Form_Login.h"

#include "platform/Clock.h"
#include "station/LoginPicture.h"
#include "ui/MainForms.h"
#include "ui/ScreenMode.h"
#include "core/Session.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace ws::station {

namespace {

// The picture takes 60 % of the screen's width at most, in a 16:10 frame.
QSize pictureSize(const QRect& area)
{
    const int width = std::min(area.width() * 6 / 10, area.height() * 8 / 10 * 16 / 10);
    return QSize(width, width * 10 / 16);
}

} // namespace

Form_Login::Form_Login(core::Session& session, ui::Palette& colours, ui::MainForms& forms,
                       const platform::Clock& clock, const ui::ScreenMode& screenMode, QWidget* parent)
    : QWidget(parent)
    , session(session)
    , colours(colours)
    , forms(forms)
    , clock(clock)
    , img_Login_(new QLabel(this))
    , cmd_Exit(new QPushButton(QStringLiteral("Exit"), this))
{
    setObjectName(QStringLiteral("Form_Login"));
    img_Login_->setObjectName(QStringLiteral("img_Login_"));
    cmd_Exit->setObjectName(QStringLiteral("cmd_Exit"));
    setGeometry(screenMode.area(this));
    connect(cmd_Exit, &QPushButton::clicked, this, &Form_Login::cmd_Exit_Click);
    Form_Load();
}

void Form_Login::Form_Load()
{
    session.StdCheck_Today = false;
    ui::Init_Colours(colours);
    session.AppState = QStringLiteral("IDLE");
    session.LastActivity = clock.now();

    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, Qt::black);
    setPalette(back);
    QPalette button = cmd_Exit->palette();
    button.setColor(QPalette::Button, colours.clrMidnight);
    cmd_Exit->setPalette(button);
    ui::Set_Font(cmd_Exit, QString(), QStringLiteral("Eurostile"), 16, true, colours.clrGold);
    layOut();
}

void Form_Login::layOut()
{
    const QSize size = pictureSize(rect());
    img_Login_->setPixmap(LoginPicture::paint(size, colours));
    QRect place(QPoint(0, 0), size);
    place.moveCenter(rect().center());
    img_Login_->setGeometry(place);
    // A touch target of at least 10 mm high (30 mm wide).
    const double pixelsPerMm = ui::ScreenMode::pixelsPerMm(this);
    const QSize buttonSize(qRound(30 * pixelsPerMm), qRound(12 * pixelsPerMm));
    cmd_Exit->setGeometry(QRect(QPoint(img_Login_->geometry().right() + 1 - buttonSize.width(), img_Login_->y()),
                                buttonSize));
}

void Form_Login::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void Form_Login::cmd_Exit_Click()
{
    App_Exit();
}

void Form_Login::App_Exit()
{
    ui::Unload_Main_Forms(forms);
    close();
    emit programEnded();
}

} // namespace ws::station
