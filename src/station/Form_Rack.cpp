/*
 * Draws a rack's positions as a grid of touch cells and lets the operator move between racks,
 * filter them by priority, open a position for weighing and save. Form_Load sizes the grid,
 * reparents the header and test forms into this one and searches for a rack; Get_Racks loads the
 * choice and takes it through takeRack; Show_Rack fills each cell through Init_Rack_Position,
 * coloured by Get_Pos_Color and hidden when off the page shown. Racks longer than Positions are
 * paged, cells being added on demand and sharing grid places by index modulo Positions.
 * session.Curr_PosIndex is the open position.
 */
#include "station/Form_Rack.h"

#include "core/Dialogs.h"
#include "core/SampleTypes.h"
#include "core/Session.h"
#include "core/commonModule.h"
#include "journal/JournalEvent.h"
#include "platform/Clock.h"
#include "racks/Rack.h"
#include "results/Employee.h"
#include "station/Form_Header.h"
#include "station/Form_Login.h"
#include "station/Form_Test.h"
#include "station/JournalEvents.h"
#include "station/Station.h"
#include "ui/ButtonPicture.h"
#include "ui/Contrast.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/ScreenMode.h"
#include "ui/Shape.h"
#include "ui/TouchLabel.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace ws::station {

namespace {

// Cell colours chosen by Get_Pos_Color: DefaultColour fills waiting cells, the others mark borders
// by priority or state, and HolderBorder edges the rack holder.
const QColor DefaultColour(44, 61, 77);
const QColor Green(65, 203, 81);
const QColor Rush(250, 79, 176);
const QColor Orange(255, 165, 0);
const QColor Red(230, 0, 0);
const QColor Yellow(249, 254, 101);
const QColor LightGrey(187, 187, 187);
const QColor HolderBorder(71, 80, 91);
// The panel of a rack this station does not hold: a dark red-brown, unlike any working rack.
const QColor NotHeldPanel(88, 36, 36);
// The date's grey-blue, lightened so that it reads on the slate background.
const QColor DateColour = QColor(91, 101, 110).lighter(200);
// %1 is the rack, %2 the station recorded as holding it; takeRack asks this, and a refusal leaves
// RackLeftToTheOtherStation as the rack's status.
const QString RackHeldInYourName = QStringLiteral(
    "Rack %1 is already held in your name at a %2 station.\r\n\r\nIs it yours from another station, to be "
    "weighed here now? Weigh it at one station only.");
const QString RackLeftToTheOtherStation = QStringLiteral(
    "Rack %1 is held in your name at another station and was not taken here. Choose it again to take it here.");
const QString ChooseAnotherRack = QStringLiteral("\r\n\r\nChoose another rack.");
// The status line and the refusal of a touch on a rack given back tell the same.
const QString RackGivenBack = QStringLiteral("Rack %1 was given back and is not held here.");
const QString TakeItAgain = QStringLiteral("\r\n\r\nTo weigh its samples, take it again: touch FIND and choose rack %1.");
const QString PositionCount = QStringLiteral("%1 positions");
// Captions of the page button, filled in by showPositionCount: NextPage names the positions the
// next page shows, FirstPage the way back to the start.
const QString NextPage = QStringLiteral("%1\u2013%2 \u25BA");
const QString FirstPage = QStringLiteral("\u25C4 %1\u2013%2");
const QString SaveQuestion = QStringLiteral("One or more records have been modified.  Do you want to save the results?");

void setTextColour(QWidget* control, const QColor& colour)
{
    QPalette look = control->palette();
    look.setColor(QPalette::WindowText, colour);
    control->setPalette(look);
}

// Rounds halves to the even neighbour, as the cell font size rule asks.
int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

Form_Rack::Form_Rack(Station& station, QWidget* parent)
    : QWidget(parent)
    , station(station)
{
    setObjectName(QStringLiteral("Form_Rack"));
    createControls();
}

void Form_Rack::createControls()
{
    shp_rackPanel = new ui::Shape(QStringLiteral("shp_rackPanel"), this);
    shp_holder = new ui::Shape(QStringLiteral("shp_holder(0)"), this);
    shp_holder->setProperty("tag", QStringLiteral("RACK"));
    // Kept beneath the panel and cells; its RACK tag makes Form_Load give it the rack holder's
    // colours.
    shp_holder->lower();
    for (int i = 0; i < Positions; ++i)
        createCell(i);
    lbl_Positions = new QLabel(this);
    lbl_Positions->setObjectName(QStringLiteral("lbl_Positions"));
    bttn_Page = new ui::TouchLabel(QStringLiteral("bttn_Page"), this);
    bttn_Page->hide();
    connect(bttn_Page, &ui::TouchLabel::clicked, this, &Form_Rack::bttn_Page_Click);
    lbl_rackDesc = new QLabel(this);
    lbl_rackDesc->setObjectName(QStringLiteral("lbl_rackDesc"));
    lbl_RackDate = new QLabel(this);
    lbl_RackDate->setObjectName(QStringLiteral("lbl_RackDate"));
    lbl_RackStatus = new QLabel(this);
    lbl_RackStatus->setObjectName(QStringLiteral("lbl_RackStatus"));
    // The tags give Get_Racks its search mode, so bttn_Nav_Click(0), (1) and (2) search as PREV,
    // NEXT and FIND.
    const char* const navTags[] = {"PREV", "NEXT", "FIND"};
    for (int i = 0; i < 3; ++i) {
        bttn_Nav[i] = new ui::TouchLabel(ui::controlName("bttn_Nav", i), this);
        bttn_Nav[i]->setProperty("tag", QString::fromLatin1(navTags[i]));
        connect(bttn_Nav[i], &ui::TouchLabel::clicked, this, [this, i] { bttn_Nav_Click(i); });
    }
    img_Priority = new ui::TouchLabel(QStringLiteral("img_Priority"), this);
    img_Priority->setProperty("tag", QStringLiteral("PRIORITY"));
    img_Priority->setToolTip(QStringLiteral("Find all outstanding racks"));
    connect(img_Priority, &ui::TouchLabel::clicked, this, &Form_Rack::img_Priority_Click);
    const std::pair<ui::TouchLabel**, const char*> icons[] = {
        {&img_retest, "RETEST"}, {&img_rush, "RUSH"}, {&img_urgent, "URGENT"}, {&img_critical, "CRITICAL"}};
    // Each priority icon searches for racks of its own tag, which priorityIcon also matches
    // against the PRIORITY column in Refresh_Priority.
    for (const auto& [icon, name] : icons) {
        const QString priority = QString::fromLatin1(name);
        *icon = new ui::TouchLabel(QStringLiteral("img_") + priority.toLower(), this);
        (*icon)->setProperty("tag", priority);
        connect(*icon, &ui::TouchLabel::clicked, this, [this, priority] { Find_Priority_Racks(priority); });
    }
    img_retest->setToolTip(QStringLiteral("Find racks containing retests"));
    img_save = new ui::TouchLabel(QStringLiteral("img_save"), this);
    connect(img_save, &ui::TouchLabel::clicked, this, &Form_Rack::img_save_Click);
    img_Exit = new ui::TouchLabel(QStringLiteral("img_Exit"), this);
    connect(img_Exit, &ui::TouchLabel::clicked, this, &Form_Rack::img_Exit_Click);
    lbl_Exit = new ui::TouchLabel(QStringLiteral("lbl_Exit"), this);
    lbl_Exit->setText(QStringLiteral("Exit"));
    connect(lbl_Exit, &ui::TouchLabel::clicked, this, &Form_Rack::lbl_Exit_Click);
    img_ptr = new QLabel(this);
    img_ptr->setObjectName(QStringLiteral("img_ptr"));
    img_ptr->hide();
    shp_ActiveWO = new ui::Shape(QStringLiteral("shp_ActiveWO"), this);
    lbl_ActiveWo = new QLabel(this);
    lbl_ActiveWo->setObjectName(QStringLiteral("lbl_ActiveWo"));
    lbl_ActiveWo->setAlignment(Qt::AlignCenter);
}

void Form_Rack::createCell(int i)
{
    // Cells are pushed onto the vectors, so i must equal their current size: createControls and
    // addCells call this in rising order.
    shp_sample.push_back(new ui::Shape(ui::controlName("shp_sample", i), this));
    connect(shp_sample[i], &ui::Shape::clicked, this, [this, i] { lbl_Sample_Click(i); });
    // Every part of cell i, its shape, labels and status pictures, answers a touch as
    // lbl_Sample_Click(i), so the whole cell is one target.
    const auto part = [this, i](std::vector<ui::TouchLabel*>& parts, const char* name) {
        parts.push_back(new ui::TouchLabel(ui::controlName(name, i), this));
        connect(parts.back(), &ui::TouchLabel::clicked, this, [this, i] { lbl_Sample_Click(i); });
    };
    part(lbl_sample, "lbl_sample");
    part(lbl_Info, "lbl_Info");
    part(lbl_Result, "lbl_Result");
    part(img_sample_status_screen, "img_sample_status_screen");
    part(img_sample_status_water, "img_sample_status_water");
    part(img_sample_status_picture, "img_sample_status_picture");
    part(lbl_Priority, "lbl_Priority");
    // Placeholders only; layOutCell clears them before any rack is drawn.
    lbl_Info[i]->setText(QStringLiteral("INFO"));
    lbl_Result[i]->setText(QStringLiteral("RESULT"));
}

void Form_Rack::addCells(int count)
{
    // Only missing cells are created, none removed: after a longer rack the extra cells stay and
    // Init_Rack_Position hides them as beyond the positions.
    for (int i = int(shp_sample.size()); i < count; ++i) {
        createCell(i);
        layOutCell(i, cellPlace(i));
    }
}

void Form_Rack::Form_Load()
{
    Services& run = station.services();
    setGeometry(run.screenMode.area(this));
    // 115 by 90 is the cell's base proportion, used until a size has been set.
    if (Cell_Width == 0) {
        Cell_Width = 115;
        Cell_Height = 90;
    }
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, run.colours.clrSlate);
    setPalette(back);
    // No filter and no open position at start, so Resize_Rack and Show_Rack draw plain cells.
    run.session.Priority_Filter.clear();
    run.session.Curr_PosIndex = -1;
    Resize_Rack();
    Show_Rack();

    shp_rackPanel->setFillColor(run.colours.clrMidnight);
    shp_rackPanel->setBorderColor(run.colours.clrSteel);
    const bool rackHolder = shp_holder->property("tag").toString() == QLatin1String("RACK");
    shp_holder->setBorderColor(rackHolder ? HolderBorder : run.colours.clrSteel);
    shp_holder->setFillColor(rackHolder ? run.colours.clrSteel2 : run.colours.clrNavy);
    shp_ActiveWO->setBorderWidth(3);
    shp_ActiveWO->setBorderColor(run.colours.clrSteel);
    shp_ActiveWO->setFillColor(run.colours.clrMidnight);
    shp_ActiveWO->hide();
    lbl_ActiveWo->hide();
    ui::Set_Font(lbl_ActiveWo, QString(), QStringLiteral("Eurostile"), run.colours.points(18), true, run.colours.clrGold);
    lbl_rackDesc->clear();
    lbl_RackDate->clear();
    lbl_RackStatus->clear();
    // Without a test group there is no list of racks to move in; choosing one shows them.
    for (ui::TouchLabel* button : bttn_Nav)
        button->hide();

    // The test form is initialised before the first search, which bttn_Nav_Click(1) runs in NEXT
    // mode; without a test group Get_Racks returns at once.
    station.test().Init();
    station.test().User_Login();
    bttn_Nav_Click(1);
    // The slots are the x positions layOutControls gave the four icons; Refresh_Priority fills
    // them left to right with the priorities present, leaving no gaps.
    prioritySlots = {img_retest->x(), img_rush->x(), img_urgent->x(), img_critical->x()};
    priorityOn = img_Priority;
    Refresh_Priority();

    const ui::Palette& colours = run.colours;
    ui::Set_Font(lbl_RackStatus, QString(), QStringLiteral("Eurostile"), colours.points(12), false, colours.clrWhite);
    ui::Set_Font(lbl_rackDesc, QString(), QStringLiteral("Arial Black"), colours.points(20), false, colours.clrWhite);
    for (QLabel* line : {lbl_RackDate, lbl_Positions})
        ui::Set_Font(line, QString(), QStringLiteral("Eurostile"), colours.points(11), true,
                     ui::readableOn(DateColour, colours.clrSlate));
    ui::Set_Font(lbl_Exit, QString(), QStringLiteral("Eurostile"), colours.points(14), true,
                 ui::readableOn(colours.clrGold, colours.clrSlate));

    // The header and test forms become children of this form and are shown over the rack.
    station.header().setParent(this);
    station.header().show();
    station.test().setParent(this);
    station.test().show();
    station.test().Layout_Screen();
}

void Form_Rack::closeEvent(QCloseEvent* event)
{
    // Closing the window ends the program as Exit does.
    station.login().App_Exit();
    core::Clear_Selection(station.services().session);
    QWidget::closeEvent(event);
}

double Form_Rack::layoutMm() const
{
    return ui::ScreenMode::pixelsPerMm(this) * station.services().colours.scale;
}

int Form_Rack::cellPoints() const
{
    // A tenth of the cell's width, or of its height scaled to 115:90 when that is smaller, at
    // least 1: a 115x90 cell gives 11.5, rounded to 12; a 105x90 cell gives 10.5, rounded to 10.
    return qMax(1, roundHalfEven(std::min(Cell_Width, Cell_Height * 115 / 90) / 10.0));
}

void Form_Rack::fitCells(const QSize& available)
{
    // Room left by the labels and icons above the panel and the buttons below it. The cells are
    // at least 115:90 and as large as the room allows: on a wide screen they take its width, in
    // a window smaller than the layout's own proportions they shrink, so that the whole rack stays
    // in the window.
    const double mm = layoutMm();
    // chrome is the height above and below the panel, with four gaps between its parts; the rest
    // holds Rows cells and Rows + 1 gaps.
    const int chrome = qRound((LabelsMm + IconsMm + ButtonMm) * mm) + 4 * Gap;
    const int byHeight = (available.height() - chrome - (Rows + 1) * Gap) / Rows;
    const int byWidth = (available.width() - (Columns + 1) * Gap) / Columns;
    // Example: with 230 pixels per column by width and 150 by height, the height is min(150,
    // 230*90/115 = 180) = 150 and the width max(150*115/90 = 191, 230) = 230, so a wide room
    // widens the cells.
    Cell_Height = qMax(1, qMin(byHeight, byWidth * 90 / 115));
    Cell_Width = qMax(Cell_Height * 115 / 90, byWidth);
}

void Form_Rack::Resize_Rack(int Left, int Top)
{
    const double mm = layoutMm();
    const int labelsHeight = qRound(LabelsMm * mm);
    const int iconsHeight = qRound(IconsMm * mm);
    // Each cell has a gap on every side: Columns cells take Columns + 1 gaps across, Rows cells
    // Rows + 1 gaps down.
    const QSize panelSize((Columns + 1) * Gap + Columns * Cell_Width, (Rows + 1) * Gap + Rows * Cell_Height);
    const QRect panel(QPoint(Left + Gap, Top + labelsHeight + iconsHeight + Gap), panelSize);
    shp_rackPanel->setGeometry(panel);
    // Half a gap larger on each side and lowered, the holder shows as a frame around the panel.
    shp_holder->setGeometry(panel.adjusted(-Gap / 2, -Gap / 2, Gap / 2, Gap / 2));
    shp_holder->lower();
    // Cell 0 stands for all cells, which share one size, so the fonts are fitted once per layout.
    fitCellFonts(cellPlace(0));
    for (int index = 0; index < int(shp_sample.size()); ++index)
        layOutCell(index, cellPlace(index));
    layOutControls(panel, Left, Top);
}

QRect Form_Rack::cellPlace(int Index) const
{
    // Row and column counted from 1, as the grid rule counts them, on the page of the position.
    const int slot = Index % Positions;
    const int row = slot / Columns + 1;
    const int column = slot % Columns + 1;
    const QRect panel = shp_rackPanel->geometry();
    // x counts the gaps and cells before the column; y counts one gap above each row, the first
    // included, and the cells of the rows above.
    return QRect(panel.left() + Gap + (column - 1) * (Cell_Width + Gap), panel.top() + row * Gap + (row - 1) * Cell_Height,
                 Cell_Width, Cell_Height);
}

void Form_Rack::fitCellFonts(const QRect& cell)
{
    const int line = cell.height() / 4;
    sampleFont = QFont(QStringLiteral("Arial"));
    sampleFont.setBold(true);
    // The number stands on the second of the label's two lines.
    sampleFont.setPointSize(ui::pointsToFit(sampleFont, cellPoints(), QStringLiteral("\r\n00000000"), line * 2));
    cellTextFont = QFont(QStringLiteral("Arial"));
    cellTextFont.setBold(true);
    // The cell text must fit a weight such as 0.0000 on one line, starting from 11 points at the
    // current scale.
    cellTextFont.setPointSize(
        ui::pointsToFit(cellTextFont, station.services().colours.points(11), QStringLiteral("0.0000"), line));
}

void Form_Rack::layOutCell(int i, const QRect& cell)
{
    shp_sample[i]->setGeometry(cell);
    const int line = cell.height() / 4;
    // For a 90-high cell line is 22: the sample label is 44 high, INFO starts 44 below the inner
    // top and RESULT 62, raised 4 pixels.
    const QRect inner = cell.adjusted(6, 4, -6, -4);
    lbl_sample[i]->setGeometry(inner.left(), inner.top(), inner.width(), line * 2);
    lbl_Info[i]->setGeometry(inner.left(), inner.top() + line * 2, inner.width(), line);
    lbl_Result[i]->setGeometry(inner.left(), inner.top() + line * 3 - 4, inner.width() * 2 / 3, line);
    // Over the empty first line of the sample label.
    lbl_Priority[i]->setGeometry(inner.left(), inner.top(), inner.width(), line);
    lbl_Priority[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_Priority[i]->raise();
    // Three status pictures sit in the bottom right corner, each the smaller of a line and a ninth
    // of the inner width; they start hidden until drawProgress shows them.
    const int picture = qMin(line, inner.width() / 9);
    int x = inner.right() - 3 * picture;
    for (ui::TouchLabel* status : {img_sample_status_screen[i], img_sample_status_water[i], img_sample_status_picture[i]}) {
        status->setGeometry(x, inner.bottom() - picture, picture, picture);
        status->setScaledContents(true);
        status->hide();
        x += picture;
    }
    lbl_sample[i]->clear();
    lbl_Info[i]->clear();
    lbl_Result[i]->clear();
    lbl_sample[i]->setAlignment(Qt::AlignCenter);
    lbl_Info[i]->setAlignment(Qt::AlignCenter);
    lbl_Result[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QLabel* part : {lbl_Result[i], lbl_Info[i], lbl_Priority[i]})
        part->setFont(cellTextFont);
    lbl_Priority[i]->clear();
}

void Form_Rack::layOutControls(const QRect& panel, int Left, int Top)
{
    const double mm = layoutMm();
    // The row under the panel (PREV, FIND, NEXT, the page, Exit) and the icons above it take
    // about nine buttons' widths: in a narrow window the buttons are narrower.
    const int button = std::min(qRound(ButtonMm * mm), panel.width() * 10 / 87);
    const int labelsHeight = qRound(LabelsMm * mm);
    // The description over the date on the left half; the status, which may be a whole sentence
    // about the rack's holder, on the right half.
    const int descHeight = labelsHeight * 5 / 8;
    lbl_rackDesc->setGeometry(Left + Gap, Top + 2, panel.width() / 2, descHeight);
    lbl_RackDate->setGeometry(Left + Gap, Top + 2 + descHeight, panel.width() / 2, labelsHeight - descHeight);
    placeDateLine();
    lbl_RackStatus->setGeometry(Left + Gap + panel.width() / 2, Top + 2, panel.width() / 2, labelsHeight);
    lbl_RackStatus->setWordWrap(true);
    lbl_RackStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_RackStatus->setContentsMargins(qRound(mm), 0, qRound(mm), 0);

    // Priority icons in a row above the panel; the four slots are fixed, the icons fill them.
    const int iconTop = Top + labelsHeight + 2;
    int x = Left + Gap;
    for (ui::TouchLabel* icon : {img_Priority, img_retest, img_rush, img_urgent, img_critical}) {
        icon->setGeometry(x, iconTop, qRound(button * 1.6), qRound(12 * mm));
        x += qRound(button * 1.7);
    }
    const int belowPanel = panel.bottom() + Gap;
    // Left to right the navigation buttons read PREV, FIND, NEXT.
    const int navOrder[] = {0, 2, 1};
    x = Left + Gap;
    for (int index : navOrder) {
        bttn_Nav[index]->setGeometry(x, belowPanel, qRound(button * 1.4), button);
        x += qRound(button * 1.5);
    }
    img_save->setGeometry(x + button / 2, belowPanel, qRound(button * 1.4), button);
    // Placed from the panel's right edge leftwards: the close picture, its Exit caption, then the
    // page button.
    img_Exit->setGeometry(panel.right() - button, belowPanel, button, button);
    lbl_Exit->setGeometry(img_Exit->x() - qRound(button * 1.2), belowPanel, qRound(button * 1.1), button);
    bttn_Page->setGeometry(lbl_Exit->x() - qRound(button * 1.9), belowPanel, qRound(button * 1.7), button);
    img_ptr->setGeometry(panel.left() - Gap, panel.top(), Gap, Gap);
    shp_ActiveWO->setGeometry(img_save->geometry().right() + button / 2, belowPanel, qRound(button * 2.4), button);
    lbl_ActiveWo->setGeometry(shp_ActiveWO->geometry());
    const ui::Palette& colours = station.services().colours;
    const char* const captions[] = {"PREV", "NEXT", "FIND"};
    for (int i = 0; i < 3; ++i)
        bttn_Nav[i]->setPixmap(ui::ButtonPicture::paint(bttn_Nav[i]->size(), QString::fromLatin1(captions[i]), 0, colours));
    setIconLook(img_Priority, station.services().session.Priority_Filter.isEmpty());
    for (ui::TouchLabel* icon : {img_retest, img_rush, img_urgent, img_critical})
        setIconLook(icon, icon == priorityOn);
    img_Exit->setPixmap(ui::ButtonPicture::paintClose(img_Exit->size(), colours));
    setSaveLook(false);
    showPositionCount();
}

void Form_Rack::placeDateLine()
{
    // The date takes what it needs; beside it, how many positions the rack has and which are shown.
    const QRect line(lbl_RackDate->pos(), QSize(lbl_rackDesc->width(), lbl_RackDate->height()));
    // An empty date takes no width and no gap, so the position count starts at the line's left
    // edge.
    const int dateWidth = lbl_RackDate->text().isEmpty() ? 0 : lbl_RackDate->sizeHint().width();
    lbl_RackDate->resize(dateWidth, line.height());
    const int gap = dateWidth > 0 ? qRound(3 * layoutMm()) : 0;
    lbl_Positions->setGeometry(line.left() + dateWidth + gap, line.top(), line.width() - dateWidth - gap, line.height());
}

void Form_Rack::setIconLook(ui::TouchLabel* icon, bool on)
{
    // ALL is lit while no priority filters the racks, so one chip only is lit.
    const QString caption = icon == img_Priority ? QStringLiteral("ALL") : icon->property("tag").toString();
    // State 0 draws the lit button and 1 the idle one; the look property records the same.
    icon->setPixmap(ui::ButtonPicture::paint(icon->size(), caption, on ? 0 : 1, station.services().colours));
    icon->setProperty("look", on ? QStringLiteral("on") : QStringLiteral("idle"));
}

void Form_Rack::setSaveLook(bool on)
{
    img_save->setPixmap(ui::ButtonPicture::paint(img_save->size(), QStringLiteral("SAVE"), on ? 0 : 1,
                                                 station.services().colours));
    img_save->setProperty("look", on ? QStringLiteral("on") : QStringLiteral("idle"));
}

void Form_Rack::Show_Rack()
{
    const QString description = station.rack().Rack_Desc();
    const QString trimmed = description.trimmed();
    // Over 15 characters once trimmed, the first 15 of the trimmed text and an ellipsis are shown;
    // the tooltip keeps the whole description.
    lbl_rackDesc->setText(trimmed.size() > 15 ? trimmed.left(15) + QStringLiteral("...") : description);
    lbl_rackDesc->setToolTip(description);
    // Cells are added first, so every position below positionCount has one before the loops below.
    addCells(positionCount());
    // Results and desired weights shown belong to the rack drawn before.
    for (int i = 0; i < int(shp_sample.size()); ++i) {
        lbl_Info[i]->clear();
        lbl_Result[i]->clear();
    }
    // A page beyond a smaller rack's last starts again at the first.
    if (page * Positions >= positionCount())
        page = 0;
    // Every cell: those beyond the rack's positions are put away.
    for (int i = 0; i < int(shp_sample.size()); ++i)
        Init_Rack_Position(i);
    showPositionCount();
}

int Form_Rack::positionCount() const
{
    // At least one full page, even for an empty or short rack.
    return std::max(Positions, int(station.rack().Pos().size()));
}

bool Form_Rack::onPageShown(int Index) const
{
    // A position is shown only on its own page and only when the rack has it.
    return Index >= 0 && Index / Positions == page && Index < positionCount();
}

void Form_Rack::hideCell(int Index)
{
    for (QWidget* part : std::initializer_list<QWidget*>{
             shp_sample[Index], lbl_sample[Index], lbl_Info[Index], lbl_Result[Index], lbl_Priority[Index],
             img_sample_status_screen[Index], img_sample_status_water[Index], img_sample_status_picture[Index]})
        part->hide();
}

void Form_Rack::showPage(int Page)
{
    page = Page;
    for (int i = 0; i < int(shp_sample.size()); ++i)
        Init_Rack_Position(i);
    showPositionCount();
}

void Form_Rack::bttn_Page_Click()
{
    Services& run = station.services();
    run.session.LastActivity = run.clock.now();
    // Rounds up: a rack of 2 * Positions + 1 positions has three pages, and the button cycles 0,
    // 1, 2, 0.
    const int pages = (positionCount() + Positions - 1) / Positions;
    showPage((page + 1) % pages);
    // The sample open stays marked on its page.
    if (onPageShown(run.session.Curr_PosIndex))
        Rack_Pos_Activate(run.session.Curr_PosIndex);
}

void Form_Rack::showPositionCount()
{
    const int count = positionCount();
    const bool loaded = !station.rack().Rack_Desc().isEmpty();
    lbl_Positions->setText(loaded ? PositionCount.arg(count) : QString());
    // The page button names the positions it shows.
    bttn_Page->setVisible(loaded && count > Positions);
    // next is the first position of the following page, or 1 on the last page; the end is capped
    // at count, so on the last page the caption leads back to positions 1 to Positions.
    const int next = (page + 1) * Positions < count ? (page + 1) * Positions + 1 : 1;
    const QString caption = (next == 1 ? FirstPage : NextPage).arg(next).arg(std::min(count, next + Positions - 1));
    bttn_Page->setPixmap(ui::ButtonPicture::paint(bttn_Page->size(), caption, 0, station.services().colours));
}

void Form_Rack::Init_Rack_Position(int Index)
{
    // Out-of-range indexes, -1 for no open position among them, do nothing.
    if (Index < 0 || Index >= int(shp_sample.size()))
        return;
    const Services& run = station.services();
    racks::Rack& rack = station.rack();
    shp_sample[Index]->setOpaque(false);
    QString status, target, priority, description, component;
    int runNo = 0;
    bool doPicture = false;
    // Positions count from 1 in the rack, cells from 0.
    const auto position = rack.Pos(Index + 1);
    if (!rack.Pos().empty() && !rack.Rack_Desc().isEmpty() && position) {
        // A saved position shows its initial status, an unsaved one its current status.
        status = position->isSaved() ? position->Init_Status() : position->Status();
        target = position->TargetWeight();
        priority = position->Priority();
        runNo = position->Run_no();
        description = position->Sample_Desc();
        component = position->Component_Code();
        doPicture = position->doPicture();
    }
    ui::TouchLabel* label = lbl_sample[Index];
    // The leading line break leaves the first line for the priority word; the number is read back
    // from character 2 on.
    label->setText(QStringLiteral("\r\n") + description);
    label->setFont(sampleFont);
    setTextColour(label, run.colours.clrWhite);
    label->setVisible(!description.isEmpty());
    // The tag keeps the status for Get_Next_Rack_Position, lbl_Sample_Click and lbl_status_update;
    // an empty tag marks a cell without a sample.
    label->setProperty("tag", status);
    if (description.isEmpty()) {
        lbl_Info[Index]->clear();
        lbl_Result[Index]->clear();
    }
    const QColor border = Get_Pos_Color(Index, false, status, priority, runNo);
    shp_sample[Index]->setBorderColor(border);
    shp_sample[Index]->setFillColor(Get_Pos_Color(Index, true, status, priority, runNo));
    shp_sample[Index]->setOpaque(true);
    if (status == QLatin1String("DONE")) {
        // A weight saved earlier reads as well as one just saved.
        if (position && !position->Stored_Weight().isEmpty())
            lbl_Result[Index]->setText(position->Stored_Weight());
        // A done cell's text takes a colour readable on its fill, starting from its border colour.
        const QColor text = ui::readableOn(border, shp_sample[Index]->fillColor());
        for (QWidget* part : {static_cast<QWidget*>(lbl_sample[Index]), static_cast<QWidget*>(lbl_Info[Index]),
                              static_cast<QWidget*>(lbl_Result[Index])})
            setTextColour(part, text);
    } else {
        lbl_Info[Index]->setText(target);
        setTextColour(lbl_Info[Index], run.colours.clrGold);
        setTextColour(lbl_Result[Index], run.colours.clrWhite);
    }
    showPriorityWord(Index, status, priority, runNo);
    drawProgress(Index, status, doPicture);
    // The cell is filled before the page test, so its tag and colours are current even while it is
    // hidden.
    if (!onPageShown(Index)) {
        hideCell(Index);
        return;
    }
    // The sample label's visibility was set above from its description, the status pictures' by
    // drawProgress.
    for (QWidget* part : {static_cast<QWidget*>(shp_sample[Index]), static_cast<QWidget*>(lbl_Info[Index]),
                          static_cast<QWidget*>(lbl_Result[Index]), static_cast<QWidget*>(lbl_Priority[Index])})
        part->show();
}

void Form_Rack::showPriorityWord(int Index, const QString& status, const QString& priority, int runNo)
{
    QString word;
    // The word follows Get_Pos_Color's order: a RUSH, CRITICAL or URGENT priority wins over
    // RETEST, and only READY cells show one.
    if (status == QLatin1String("READY")) {
        if (priority == QLatin1String("RUSH") || priority == QLatin1String("CRITICAL")
            || priority == QLatin1String("URGENT"))
            word = priority;
        else if (runNo > 1)
            word = QStringLiteral("RETEST");
    }
    lbl_Priority[Index]->setText(word);
    setTextColour(lbl_Priority[Index], ui::readableOn(shp_sample[Index]->borderColor(), shp_sample[Index]->fillColor()));
}

void Form_Rack::showHold()
{
    const racks::Rack& rack = station.rack();
    // A loaded rack that isRackLoggedOut(false) does not report as held here is drawn on
    // NotHeldPanel.
    const bool notHeld = !rack.Rack_id().isEmpty() && !rack.isRackLoggedOut(false);
    const QColor look = notHeld ? NotHeldPanel : station.services().colours.clrMidnight;
    shp_rackPanel->setFillColor(look);
    if (givenBack)
        lbl_RackStatus->setText(RackGivenBack.arg(rack.Rack_Desc()));
    // A status about a rack not held here stands on the panel's colour.
    QPalette status = lbl_RackStatus->palette();
    status.setColor(QPalette::Window, look);
    lbl_RackStatus->setPalette(status);
    lbl_RackStatus->setAutoFillBackground(notHeld);
}

void Form_Rack::drawProgress(int Index, const QString& status, bool doPicture)
{
    const std::array<ui::TouchLabel*, 3> pictures = {img_sample_status_screen[Index], img_sample_status_water[Index],
                                                     img_sample_status_picture[Index]};
    if (status.isEmpty()) {
        for (ui::TouchLabel* picture : pictures)
            picture->hide();
        return;
    }
    const QString station = this->station.employee().Station;
    // Progress pictures belong to these station codes only; at any other station nothing is drawn
    // or shown here.
    if (station != QLatin1String("SCREENING") && station != QLatin1String("SCREEN") && station != QLatin1String("SPAT")
        && station != QLatin1String("VISUAL"))
        return;
    const QString state = status == QLatin1String("DONE") ? QStringLiteral("done") : QStringLiteral("ready");
    const char* const prefixes[] = {"cs_s_", "cs_w_", "cs_p_"};
    for (int k = 0; k < 3; ++k) {
        pictures[k]->setProperty("tag", state);
        // For a finished sample the water picture loads ImagePath followed by cs_w_done.jpg; the
        // tag keeps done or ready for lbl_status_update.
        pictures[k]->setPixmap(QPixmap(this->station.services().session.ImagePath + QLatin1String(prefixes[k]) + state
                                       + QStringLiteral(".jpg")));
    }
    pictures[0]->show();
    pictures[1]->show();
    // The third picture only when the position asks for one.
    pictures[2]->setVisible(doPicture);
}

QColor Form_Rack::Get_Pos_Color(int Index, bool back, const QString& status, const QString& priority, int runNo) const
{
    const ui::Palette& colours = station.services().colours;
    if (status == QLatin1String("READY")) {
        if (back)
            return DefaultColour;
        // Checked in this order, so a retest with a RUSH, CRITICAL or URGENT priority shows that
        // priority's colour and only other retests turn yellow.
        if (priority == QLatin1String("NORMAL") && runNo == 1)
            return Green;
        if (priority == QLatin1String("RUSH"))
            return Rush;
        if (priority == QLatin1String("CRITICAL"))
            return Orange;
        if (priority == QLatin1String("URGENT"))
            return Red;
        if (runNo > 1)
            return Yellow;
        return DefaultColour;
    }
    if (status == QLatin1String("DONE")) {
        if (back)
            return DefaultColour;
        const racks::Rack& rack = station.rack();
        const auto position = rack.Pos(Index + 1);
        // A done border is midnight while some position is open and this one's status is unchanged
        // since loading, light grey otherwise.
        if (station.services().session.Curr_PosIndex != -1 && static_cast<int>(rack.Pos().size()) >= Index + 1
            && position && position->Status() == position->Init_Status())
            return colours.clrMidnight;
        return LightGrey;
    }
    // Any other status, an empty cell included, gets a steel fill and the default border.
    return back ? colours.clrSteel2 : DefaultColour;
}

void Form_Rack::Rack_Pos_Activate(int Index)
{
    if (Index < 0 || Index >= int(shp_sample.size()))
        return;
    // A position opened on another page (found by its number) is shown on its own.
    if (!onPageShown(Index))
        showPage(Index / Positions);
    const ui::Palette& colours = station.services().colours;
    // Read after any page change, which redraws every cell, and kept for Rack_Pos_DeActivate to
    // restore; the save button lights with the open position.
    Active_BackColor = shp_sample[Index]->fillColor();
    shp_sample[Index]->setFillColor(colours.clrWhite);
    for (QWidget* part : {static_cast<QWidget*>(lbl_sample[Index]), static_cast<QWidget*>(lbl_Info[Index]),
                          static_cast<QWidget*>(lbl_Result[Index])})
        setTextColour(part, colours.clrSlate2);
    setTextColour(lbl_Priority[Index], ui::readableOn(shp_sample[Index]->borderColor(), colours.clrWhite));
    setSaveLook(true);
}

void Form_Rack::Rack_Pos_DeActivate(int Index)
{
    if (Index < 0 || Index >= int(shp_sample.size()))
        return;
    const ui::Palette& colours = station.services().colours;
    // An invalid colour means nothing has been activated yet, so the fill is left alone.
    if (Active_BackColor.isValid())
        shp_sample[Index]->setFillColor(Active_BackColor);
    setTextColour(lbl_sample[Index], colours.clrWhite);
    setTextColour(lbl_Result[Index], colours.clrWhite);
    setTextColour(lbl_Info[Index], colours.clrGold);
    setTextColour(lbl_Priority[Index],
                  ui::readableOn(shp_sample[Index]->borderColor(), shp_sample[Index]->fillColor()));
}

QString Form_Rack::setStatus(const QString& text)
{
    // Returns the status shown before, which callers put back when their step ends.
    return Set_Header_Status(station.forms(), text);
}

void Form_Rack::bttn_Nav_Click(int Index)
{
    Services& run = station.services();
    run.session.LastActivity = run.clock.now();
    station.test().Nav_Start();
    const QString before = setStatus(QStringLiteral("RETRIEVING RACK INFORMATION"));
    // Whether the rack was held is read before giveRackBack, so a rack held before and not after
    // is marked as given back.
    const bool held = !station.rack().Rack_id().isEmpty() && station.rack().isRackLoggedOut(false);
    station.giveRackBack();
    // Stays so while the rack remains on the screen: the question or the search was left.
    givenBack = givenBack || (held && !station.rack().isRackLoggedOut(false));
    // When the operator keeps unsaved results, Requires_saving returns true and no search runs;
    // the hold look and status are still refreshed.
    if (!Requires_saving())
        Get_Racks(Index, QString());
    showHold();
    setStatus(before);
    station.test().Nav_End();
}

void Form_Rack::Get_Racks(int Index, const QString& sRackName)
{
    Services& run = station.services();
    core::Session& session = run.session;
    // Without a test group no rack could be loaded, so the operator is not shown the search.
    if (session.Curr_TestGroup.isEmpty())
        return;
    core::SearchRequest request;
    request.sRackName = sRackName;
    // Any index outside the three buttons searches as FIND.
    request.sMode = Index >= 0 && Index < static_cast<int>(bttn_Nav.size())
        ? bttn_Nav[Index]->property("tag").toString()
        : QStringLiteral("FIND");
    request.bFind = request.sMode == QLatin1String("FIND");
    const core::SearchResult found = run.dialogs.search(request);
    // A search left without a rack changes nothing: the rack shown stays.
    if (found.sRack.isEmpty())
        return;
    racks::Rack& rack = station.rack();
    // From here the new rack replaces the old; the session is reset before loading so Show_Rack
    // marks no earlier position as open.
    givenBack = false;
    session.Rack_Saved = false;
    session.Rack_SampleId.clear();
    rack.Initialize_pos();
    session.Curr_PosIndex = -1;
    img_ptr->show();
    rack.setRack_Desc(found.sRack);
    rack.Rack_Load(found.sRack, session.Curr_TestGroup);
    Show_Rack();
    lbl_RackDate->setText(QLocale().toString(rack.Rack_Date().date(), QLocale::ShortFormat));
    placeDateLine();
    lbl_RackStatus->setText(rack.Rack_Status());
    // A rack with an id is taken for this station; if takeRack refuses, the status line shows the
    // rack's status as it then stands.
    if (!rack.Rack_id().isEmpty() && !takeRack())
        lbl_RackStatus->setText(rack.Rack_Status()); // the holder's message
    showHold();
    station.test().Rack_OnClick();
    setSaveLook(false);
    // A sample found by number opens at once, and PREV and NEXT are hidden since no list is being
    // walked.
    if (found.bSampleFound) {
        bttn_Nav[0]->hide();
        bttn_Nav[1]->hide();
        Open_Sample_Position(found.sWorkOrder);
    } else {
        showNavigation(found.iListPlace, found.iListCount);
    }
}

void Form_Rack::showNavigation(int place, int count)
{
    bool previous = true;
    bool next = true;
    // place counts from 0: for a count of 3, place 0 hides PREV, place 2 hides NEXT and place 1
    // shows both; a list of one or none hides all three, FIND included.
    if (count <= 1) {
        previous = next = false;
    } else if (place == 0) {
        previous = false;
    } else if (place == count - 1) {
        // The place counts from 0: the last rack of the list has no next one.
        next = false;
    }
    bttn_Nav[0]->setVisible(previous);
    bttn_Nav[1]->setVisible(next);
    bttn_Nav[2]->setVisible(previous || next);
}

int Form_Rack::Get_Next_Rack_Position(int LastPos) const
{
    // A negative index, nothing open, is returned unchanged.
    if (LastPos < 0)
        return LastPos;
    const auto waiting = [this](int i) { return lbl_sample[i]->property("tag").toString() == QLatin1String("READY"); };
    // Searches forwards after LastPos, then from 0 skipping LastPos: with READY at 2 and 5 and
    // LastPos 7 of 10, it returns 2; when no other position waits, LastPos itself is returned.
    for (int i = LastPos + 1; i < positionCount(); ++i) {
        if (waiting(i))
            return i;
    }
    for (int i = 0; i < positionCount(); ++i) {
        if (i != LastPos && waiting(i))
            return i;
    }
    return LastPos;
}

void Form_Rack::Reset_Interface()
{
    core::Session& session = station.services().session;
    station.rack().Initialize_pos();
    showPage(0);
    for (QWidget* control : std::initializer_list<QWidget*>{bttn_Nav[0], bttn_Nav[1], bttn_Nav[2], img_Priority,
                                                            img_retest, img_rush, img_urgent, img_critical,
                                                            shp_ActiveWO, lbl_ActiveWo})
        control->hide();
    lbl_rackDesc->clear();
    lbl_RackDate->clear();
    lbl_RackStatus->clear();
    setSaveLook(false);
    givenBack = false;
    showHold();
    station.test().Rack_Refresh(false);
    session.Rack_SampleId.clear();
    // With Rack_Saved true Requires_saving asks nothing until another sample is opened.
    session.Rack_Saved = true;
    img_ptr->hide();
}

void Form_Rack::lbl_Sample_Click(int Index)
{
    // A cell with no status tag holds no sample and ignores the touch.
    if (lbl_sample[Index]->property("tag").toString().isEmpty())
        return;
    Services& run = station.services();
    core::Session& session = run.session;
    racks::Rack& rack = station.rack();
    // A rack that another station holds is shown but not weighed here.
    if (!rack.isRackLoggedOut(false)) {
        QString refusal;
        // The refusal gives the reason: given back from here, held elsewhere with no message, the
        // holder's own message when held in this operator's name, or that message and a request to
        // choose another rack.
        if (givenBack)
            refusal = RackGivenBack.arg(rack.Rack_Desc()) + TakeItAgain.arg(rack.Rack_Desc());
        else if (rack.Rack_Status().trimmed().isEmpty())
            refusal = QStringLiteral("This rack is held by another station (%1). Choose another rack.").arg(rack.Curr_Station());
        else if (rack.heldInOperatorsName())
            refusal = rack.Rack_Status(); // it says how to take it here
        else
            refusal = rack.Rack_Status() + ChooseAnotherRack;
        core::Show_Alert(run.dialogs, refusal);
        return;
    }
    // do_Check runs first; without today's balance verification nothing opens unless in debug
    // mode.
    station.test().do_Check();
    // No weighing on a balance that has not passed today's verification.
    if (!session.StdCheck_Today && !session.DebugMode)
        return;
    // The cell open before is unmarked before another may be opened.
    Rack_Pos_DeActivate(session.Curr_PosIndex);
    const QString before = setStatus(station.employee().Station == QLatin1String("VISUAL")
                                         ? QStringLiteral("RETRIEVING SCREEN IMAGES")
                                         : QStringLiteral("RETRIEVING SAMPLE TESTING DETAILS"));
    lbl_RackStatus->setText(rack.Rack_Status());
    station.test().Quick_Hide();
    const QString caption = lbl_sample[Index]->text();
    const auto position = rack.Pos(Index + 1);
    // mid(2) drops the caption's leading line break.
    session.Curr_SampleId = caption.mid(2);
    session.Curr_SampleType = core::SampleType::Sample;
    // The rack's current position is set only while this sample is processed and cleared at the
    // end.
    rack.setCurr_Position(position);
    bool chosen = true;
    // A TBN sample needs an instrument; if the operator chooses none, the sample is not opened.
    if (session.Curr_TestGroup == QLatin1String("TBN") && session.TBN_Instrument.isEmpty()) {
        station.chooseTbnInstrument();
        chosen = !session.TBN_Instrument.isEmpty();
    }
    if (chosen && position) {
        if (station.test().Process_Sample(Index, session.Curr_SampleId, position->Status())) {
            position->setIsSaved(false);
            session.Rack_Saved = false;
            // The id runs from the caption's first 0 to its end: for the caption \r\nAB012345,
            // zero is 4 and the id is 012345.
            const int zero = static_cast<int>(caption.indexOf(QLatin1Char('0')));
            // A number without a "0" is taken whole.
            session.Rack_SampleId = zero >= 0 ? caption.mid(zero, caption.size() - 1) : caption.mid(2);
            session.Curr_SampleId = session.Rack_SampleId;
            session.Curr_PosIndex = static_cast<qint16>(Index);
            Rack_Pos_Activate(Index);
            station.test().Quick_Show(Index);
        } else {
            session.Rack_SampleId.clear();
            session.Curr_SampleId.clear();
            session.Curr_PosIndex = -1;
        }
    }
    // Sel_SampleId takes Curr_SampleId as it stands after processing.
    session.Sel_SampleId = session.Curr_SampleId;
    rack.setCurr_Position(nullptr);
    setStatus(before);
}

void Form_Rack::Open_Sample_Position(const QString& labNumber)
{
    for (int i = 0; i < positionCount(); ++i) {
        // Characters 2 to 9 of each caption, after the line break, are compared with the lab
        // number; the first match is opened, and no match opens nothing.
        if (lbl_sample[i]->text().mid(2, 8) == labNumber) {
            lbl_Sample_Click(i);
            return;
        }
    }
}

ui::TouchLabel* Form_Rack::priorityIcon(const QString& name) const
{
    for (ui::TouchLabel* icon : {img_retest, img_rush, img_urgent, img_critical}) {
        if (icon->property("tag").toString() == name)
            return icon;
    }
    return nullptr;
}

void Form_Rack::Refresh_Priority()
{
    const core::Session& session = station.services().session;
    for (QWidget* icon : std::initializer_list<QWidget*>{img_Priority, img_retest, img_rush, img_urgent, img_critical})
        icon->hide();
    if (session.Curr_TestGroup.isEmpty())
        return;
    db::Recordset rs = station.rack().Get_Rack_Priority(station.employee().Lab_Code, session.Curr_TestGroup);
    // End of data on a closed set means the query failed and no icon is shown; an open but empty
    // set still shows ALL.
    if (rs.eof() && !rs.isOpen())
        return;
    img_Priority->show();
    setIconLook(img_Priority, session.Priority_Filter.isEmpty());
    // k counts filled slots, so the priorities take the slots left to right in the order the
    // records come.
    for (int k = 0; !rs.eof(); rs.moveNext()) {
        ui::TouchLabel* icon = priorityIcon(rs.text(QStringLiteral("PRIORITY")).trimmed().toUpper());
        // Only four slots: priorities without an icon, or beyond the fourth, are not shown.
        if (!icon || k >= static_cast<int>(prioritySlots.size()))
            continue;
        icon->move(prioritySlots[k++], icon->y());
        setIconLook(icon, false);
        icon->show();
    }
    rs.close();
}

void Form_Rack::Find_Priority_Racks(const QString& sPriority)
{
    Services& run = station.services();
    run.session.LastActivity = run.clock.now();
    // Asked with the priority touched: the message is about that priority's racks.
    db::Recordset rs = station.rack().Get_Samples(run.session.Curr_TestGroup, sPriority);
    if (rs.eof()) {
        // A list that failed has had its error shown: it is not an empty list.
        if (rs.isOpen())
            core::Show_Alert(run.dialogs, QStringLiteral("No records found!"));
        return;
    }
    rs.close();
    ui::TouchLabel* icon = priorityIcon(sPriority);
    if (icon)
        setIconLook(icon, true);
    // The icon lit before is dimmed unless it is ALL, dimmed below, or the icon just lit.
    if (priorityOn && priorityOn != img_Priority && priorityOn != icon)
        setIconLook(priorityOn, false);
    priorityOn = icon;
    run.session.Priority_Filter = sPriority;
    setIconLook(img_Priority, false);
    // The search runs in FIND mode with the filter now in the session.
    bttn_Nav_Click(2);
}

void Form_Rack::img_Priority_Click()
{
    core::Session& session = station.services().session;
    if (session.Curr_TestGroup.isEmpty())
        return;
    // Clearing the filter lights ALL again through Refresh_Priority; the search then runs in PREV
    // mode.
    session.Priority_Filter.clear();
    Refresh_Priority();
    bttn_Nav_Click(0);
}

void Form_Rack::Save_bttn_toggle(bool isOn)
{
    img_save->setVisible(isOn);
}

void Form_Rack::img_save_Click()
{
    core::Session& session = station.services().session;
    if (session.Curr_PosIndex == -1)
        return;
    const QString before = setStatus(QStringLiteral("SAVING RESULTS"));
    station.test().Save_Results();
    // The save button dims only when every result is saved, yet the rack counts as saved either
    // way, so Requires_saving will not ask again.
    if (station.test().AllSaved())
        setSaveLook(false);
    session.Rack_Saved = true;
    setStatus(before);
}

bool Form_Rack::Requires_saving()
{
    core::Session& session = station.services().session;
    // Nothing to ask when no sample was opened, everything is saved, or the test group is
    // PrtCount.
    if (session.Rack_SampleId.isEmpty() || session.Rack_Saved || session.Curr_TestGroup == QLatin1String("PrtCount"))
        return false;
    const QString before = setStatus(QStringLiteral("SAVE EDITED RESULTS?"));
    const int answer = station.services().dialogs.yesNo(SaveQuestion);
    bool stay = false;
    // Answer 6 saves and lets the move go on, 7 goes on without saving, and any other answer keeps
    // the operator here by returning true.
    if (answer == 6)
        img_save_Click();
    else if (answer != 7)
        stay = true;
    setStatus(before);
    return stay;
}

void Form_Rack::img_Exit_Click()
{
    station.login().App_Exit(); // gives the rack back first
}

bool Form_Rack::takeRack()
{
    racks::Rack& rack = station.rack();
    // Every weighing station has the same code, so a rack held in this operator's name may be
    // theirs at another station: it is taken here only when they say so.
    if (rack.heldInOperatorsName()
        && station.services().dialogs.yesNo(RackHeldInYourName.arg(rack.Rack_Desc(), rack.Curr_Station())) != 6) {
        // Any answer but 6 ends here: the rack stays with the other station and its status says
        // how to take it here.
        rack.setRack_Status(RackLeftToTheOtherStation.arg(rack.Rack_Desc()));
        return false;
    }
    // The GET status update takes the rack; only a successful take is journalled.
    if (!rack.Rack_Status_Update(QStringLiteral("GET")))
        return false;
    JournalEvents(station.services()).event(journal::JournalEvent::RackTaken);
    return true;
}

void Form_Rack::lbl_Exit_Click()
{
    // Exit goes on only once unsaved results are saved or dropped.
    if (!Requires_saving())
        img_Exit_Click();
}

void Form_Rack::lbl_status_update()
{
    const int index = station.services().session.Curr_PosIndex;
    if (index < 0 || index >= int(shp_sample.size()))
        return;
    const auto done = [](const QWidget* picture) { return picture->property("tag").toString() == QLatin1String("done"); };
    const bool screen = done(img_sample_status_screen[index]);
    const bool water = done(img_sample_status_water[index]);
    const bool picture = done(img_sample_status_picture[index]);
    const QString code = station.employee().Station;
    // Complete means all three pictures done for SCREENING, water for SPAT, screen and picture for
    // VISUAL; for other codes the cell's own tag decides.
    const bool complete = (code == QLatin1String("SCREENING") && screen && water && picture)
        || (code == QLatin1String("SPAT") && water) || (code == QLatin1String("VISUAL") && screen && picture);
    const auto position = station.rack().Pos(index + 1);
    const QString priority = position ? position->Priority() : QString();
    const int runNo = position ? position->Run_no() : 0;
    const QString status = complete ? QStringLiteral("DONE") : lbl_sample[index]->property("tag").toString();
    // Only the border is redrawn, in the DONE colour once the sample is complete.
    shp_sample[index]->setBorderColor(Get_Pos_Color(index, false, status, priority, runNo));
}

} // namespace ws::station
