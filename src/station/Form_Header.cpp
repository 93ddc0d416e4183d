#include "station/Form_Header.h"

#include "core/Session.h"
#include "platform/Clock.h"
#include "results/Operator.h"
#include "station/HeaderPictures.h"
#include "station/Services.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/ScreenMode.h"
#include "ui/TouchLabel.h"

#include <QFrame>
#include <QLabel>
#include <QtMath>

#include <algorithm>
#include <limits>

namespace ws::station {

namespace {

constexpr int StationGap = 12; // pixels between the login picture and the station caption

} // namespace

// Sizes in screen pixels, from the fonts and the screen's pixels per millimetre.
struct Form_Header::Metrics {
    int inset;      // form edge to panel
    int pad;        // panel edge to its contents
    int icon;       // side of the login picture and the document icon: a touch target
    int stationHeight;
    int userHeight; // the user name is a touch target as well
    int statusWidth;
    int statusHeight;
    int panelHeight;
};

Form_Header::Form_Header(Services& services, OperatorRecord oEmployee, QWidget* parent)
    : QWidget(parent)
    , services(services)
    , oEmployee(std::move(oEmployee))
    , workInstruction(services.db, services.dialogs, services.site, services.browser)
    , shp_mainPanel(new QFrame(this))
    , lbl_UserDesc(new ui::TouchLabel(QStringLiteral("lbl_UserDesc"), this))
    , lbl_Station(new QLabel(this))
    , lbl_Status(new QLabel(this))
    , img_Login(new ui::TouchLabel(QStringLiteral("img_Login"), this))
    , img_iso(new ui::TouchLabel(QStringLiteral("img_iso"), this))
    , img_logo(new QLabel(this))
{
    setObjectName(QStringLiteral("Form_Header"));
    shp_mainPanel->setObjectName(QStringLiteral("shp_mainPanel"));
    lbl_Station->setObjectName(QStringLiteral("lbl_Station"));
    lbl_Status->setObjectName(QStringLiteral("lbl_Status"));
    img_logo->setObjectName(QStringLiteral("img_logo"));
    lbl_UserDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_Station->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_Status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    img_iso->setToolTip(QStringLiteral("Work instruction of the test group"));
    connect(img_Login, &ui::TouchLabel::clicked, this, &Form_Header::img_Login_Click);
    connect(lbl_UserDesc, &ui::TouchLabel::clicked, this, &Form_Header::lbl_UserDesc_Click);
    connect(img_iso, &ui::TouchLabel::clicked, this, &Form_Header::img_iso_Click);
    Form_Load();
}

Form_Header::Metrics Form_Header::metrics() const
{
    const double mm = ui::ScreenMode::pixelsPerMm(this) * services.colours.scale;
    Metrics m;
    m.inset = qRound(mm);
    m.pad = qRound(1.5 * mm);
    m.icon = qCeil(12 * mm);
    // A line as its label lays it out, in whichever font stands in for Arial.
    const QString line = QStringLiteral("0");
    m.stationHeight = ui::textHeight(lbl_Station->font(), line);
    m.userHeight = std::max(ui::textHeight(lbl_UserDesc->font(), line), qCeil(10 * mm));
    m.statusWidth = qRound(90 * mm); // room for the longest status at the scaled size
    m.statusHeight = ui::textHeight(lbl_Status->font(), line);
    // The logo stands over the status line and needs about the height of the status text.
    m.panelHeight = std::max({m.icon, m.stationHeight + m.userHeight, 3 * m.statusHeight}) + 2 * m.pad;
    return m;
}

void Form_Header::Form_Load()
{
    const ui::Palette& colours = services.colours;
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, colours.clrSlate);
    setPalette(back);

    shp_mainPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    shp_mainPanel->setAutoFillBackground(true);
    QPalette panel = shp_mainPanel->palette();
    panel.setColor(QPalette::Window, colours.clrMidnight);
    panel.setColor(QPalette::WindowText, colours.clrSteel); // the border
    shp_mainPanel->setPalette(panel);

    // The status line is read while working: as large as the user's name.
    ui::Set_Font(lbl_UserDesc, QString(), QStringLiteral("Arial"), colours.points(10), true, colours.clrWhite);
    ui::Set_Font(lbl_Station, QString(), QStringLiteral("Arial"), colours.points(22), true, colours.clrGold);
    ui::Set_Font(lbl_Status, QString(), QStringLiteral("Arial"), colours.points(10), true, colours.clrWhite);

    const Metrics m = metrics();
    const QRect area = services.screenMode.area(this);
    // On the rack view the header takes its top left corner; alone, the area's.
    move(isWindow() ? area.topLeft() : QPoint(0, 0));
    resize(area.width(), m.panelHeight + 2 * m.inset);
    shp_mainPanel->setGeometry(m.inset, m.inset, area.width() - 2 * m.inset, m.panelHeight);
    showStation();
    showUser();

    img_Login->setPixmap(HeaderPictures::login(m.icon, colours));
    img_Login->setGeometry(shp_mainPanel->x() + m.pad,
                           shp_mainPanel->y() + qRound(m.panelHeight / 2.0 - m.icon / 2.0), m.icon, m.icon);
    img_iso->setPixmap(HeaderPictures::document(m.icon, colours));
    img_iso->resize(m.icon, m.icon);
    lbl_Station->move(img_Login->geometry().right() + 1 + StationGap, shp_mainPanel->y() + m.pad);
    lbl_UserDesc->move(lbl_Station->x(), lbl_Station->y() + m.stationHeight);
    Resize_Panel(qint16(std::min<int>(shp_mainPanel->width(), std::numeric_limits<qint16>::max())));
}

void Form_Header::Resize_Panel(qint16 width)
{
    const Metrics m = metrics();
    shp_mainPanel->resize(width, m.panelHeight);
    const int iconWidth = img_iso->width();
    img_iso->move(qRound(shp_mainPanel->x() + width - 1.2 * iconWidth),
                  shp_mainPanel->y() + qRound(m.panelHeight / 2.0 - img_iso->height() / 2.0));
    placeRightBlock(m);
}

// The status line left of the document icon, the logo above it, the captions up to them.
void Form_Header::placeRightBlock(const Metrics& m)
{
    const int statusRight = img_iso->x() - qRound(img_iso->width() / 10.0);
    const int bottom = shp_mainPanel->y() + m.panelHeight - m.pad;
    lbl_Status->setGeometry(statusRight - m.statusWidth, bottom - m.statusHeight, m.statusWidth, m.statusHeight);
    const QRect logo(lbl_Status->x(), shp_mainPanel->y() + m.pad, m.statusWidth,
                     lbl_Status->y() - shp_mainPanel->y() - m.pad);
    img_logo->setGeometry(logo);
    img_logo->setPixmap(HeaderPictures::logo(logo.size(), services.colours));
    const int captionWidth = std::max(0, lbl_Status->x() - StationGap - lbl_Station->x());
    lbl_Station->resize(captionWidth, m.stationHeight);
    lbl_UserDesc->resize(captionWidth, m.userHeight);
}

void Form_Header::showUser()
{
    const results::Operator* record = oEmployee ? oEmployee() : nullptr;
    lbl_UserDesc->setText(record ? record->Full_name : QString());
}

void Form_Header::showStation()
{
    const results::Operator* record = oEmployee ? oEmployee() : nullptr;
    QString caption = (record ? record->Station : QString()) + QStringLiteral(" STATION ");
    const QString group = services.session.Curr_TestGroup.trimmed();
    if (!group.isEmpty())
        caption += QStringLiteral("[ ") + group + QStringLiteral(" ]");
    lbl_Station->setText(caption);
}

void Form_Header::img_Login_Click()
{
    emit sleepRequested();
}

void Form_Header::lbl_UserDesc_Click()
{
    img_Login_Click();
}

void Form_Header::img_iso_Click()
{
    services.session.LastActivity = services.clock.now();
    workInstruction.Open_Work_Instruction(services.session.Curr_TestGroup);
}

} // namespace ws::station
