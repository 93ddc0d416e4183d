/*
 * Lets the operator place the item being weighed into a rack position of a batch for one
 * instrument, or, in edit mode, empty a position. Form_Load sets the session up and fills the
 * batch list and positions. Touching a position or Append places the item; Ok or Save Batch closes
 * and keeps it. Save to File writes the instrument's import file when the export rule offers it.
 * The view, the session fields Curr_BatchId, Curr_BatchPos and Curr_SampleType,
 * station.batch().sample() and Placed_Index must stay in step: entry i of the in-memory positions
 * is rack position i+1.
 */
#include "station/BatchForm.h"

#include "batches/Batch.h"
#include "batches/ExportRule.h"
#include "batches/ImportFileWriter.h"
#include "batches/ImportFormat.h"
#include "core/Dialogs.h"
#include "core/Laboratory.h"
#include "core/SampleTypes.h"
#include "core/Session.h"
#include "core/commonModule.h"
#include "instruments/Catalogue.h"
#include "platform/SiteConfig.h"
#include "results/Employee.h"
#include "station/Form_Test.h"
#include "station/Station.h"
#include "ui/Contrast.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/ScreenMode.h"
#include "ui/Shape.h"
#include "ui/TouchLabel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListView>

#include <algorithm>

namespace ws::station {

namespace {

using core::SampleType::Blank;
using core::SampleType::Empty;
using core::SampleType::Rinse;
using core::SampleType::Sample;
using core::SampleType::Standard;
// Captions double as state: cmd_saveFile and cmd_saveNow are tested against Close, and
// cmd_Append's caption decides whether it places or undoes.
const QString Close = QStringLiteral("Close");
const QString SaveToFile = QStringLiteral("Save to File");
const QString Append = QStringLiteral("Append");
const QString Undo = QStringLiteral("Undo");
// Put before a position's text so the id sits on the label's second line, below the position
// number.
const QString NewLine = QStringLiteral("\r\n");
// %1 is the batch name, trimmed.
const QString BatchUnread =
    QStringLiteral("The positions of batch %1 could not be read from the database. Nothing can be placed in it "
                   "or written from it until they are: choose the batch again, or close this form and open it "
                   "again.");

// A value the laboratory's statements take as a number.
bool numeric(const QVariant& value)
{
    bool ok = false;
    // Blanks around the text are ignored: " 40213 " and "1.5" are numeric, while "STD-A", "" and
    // null are not.
    value.toString().trimmed().toDouble(&ok);
    return !value.isNull() && ok;
}

// A row of the batch procedures reports success with an ERROR of 0 or less.
bool succeeded(const db::Recordset& rows)
{
    bool ok = false;
    // ERROR "0" or "-2" counts as success; "3", an empty field or text that is not a whole number
    // counts as failure.
    const int error = rows.field(QStringLiteral("ERROR")).toString().trimmed().toInt(&ok);
    return ok && error <= 0;
}

QString tagOf(const QWidget* control)
{
    // Positions keep their kind (Empty, Blank, Sample, Standard, Rinse) in a dynamic "tag"
    // property, which First_Empty_Position reads back.
    return control->property("tag").toString();
}

void setTag(QWidget* control, const QString& tag)
{
    control->setProperty("tag", tag);
}

// Text that stays readable on the position's colour: black or white, whichever stands out more.
QColor textOn(const QColor& colour)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On a tie, black wins.
    return ui::contrastRatio(black, colour) >= ui::contrastRatio(white, colour) ? black : white;
}

// The largest bold font, from 12 to 20 points scaled with the screen, in which a lab number fits
// the second line of a position label.
QFont fittedFont(const QString& family, const QSize& label, const ui::Palette& colours)
{
    QFont font(family);
    font.setBold(true);
    // Tries sizes from points(20) down to just above points(12) and takes the first at which the
    // ten-character sample fits the width and two lines plus 4 pixels fit the height. If none
    // fits, points(12) is used whatever the fit.
    for (int points = colours.points(20); points > colours.points(12); --points) {
        font.setPointSize(points);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(QStringLiteral("  00000000")) <= label.width()
            && 2 * metrics.lineSpacing() + 4 <= label.height())
            return font;
    }
    font.setPointSize(colours.points(12));
    return font;
}

} // namespace

// exportOffered recognises a standard by comparing a position's fill with StandardColour, so these
// exact values are part of the logic, not only of the look.
const QColor BatchForm::EmptyColour(64, 64, 64);
const QColor BatchForm::BlankColour(224, 224, 224);
const QColor BatchForm::StandardColour(192, 0, 0);
const QColor BatchForm::SampleColour(255, 128, 0);

BatchForm::BatchForm(Station& station, const instruments::Instrument& instrument, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , station(station)
    , machine(instrument)
{
    // The object name comes from the instrument, so each instrument's form carries its own name.
    setObjectName(instrument.formName);
    setModal(true);
    // Only controls and geometry are made here; no batch data is read until Form_Load.
    createControls();
    layOut();
}

std::unique_ptr<BatchForm> BatchForm::Form_Batch_TAN(Station& station, QWidget* parent)
{
    // Each factory fixes one catalogue instrument; all four build the same form class.
    return std::make_unique<BatchForm>(station, instruments::Catalogue::Tan(), parent);
}

std::unique_ptr<BatchForm> BatchForm::Form_Batch_TBN(Station& station, QWidget* parent)
{
    return std::make_unique<BatchForm>(station, instruments::Catalogue::Tbn(), parent);
}

std::unique_ptr<BatchForm> BatchForm::Form_Batch_TBN_2(Station& station, QWidget* parent)
{
    return std::make_unique<BatchForm>(station, instruments::Catalogue::Tbn2(), parent);
}

std::unique_ptr<BatchForm> BatchForm::Form_Batch_KF(Station& station, QWidget* parent)
{
    return std::make_unique<BatchForm>(station, instruments::Catalogue::Kf(), parent);
}

std::unique_ptr<BatchForm> BatchForm::forTestGroup(Station& station, const QString& group,
                                                   const QString& tbnInstrument, QWidget* parent)
{
    // A group with no instrument gives nullptr, which callers must check; tbnInstrument is passed
    // on to the catalogue.
    const instruments::Instrument* instrument = instruments::Catalogue::forTestGroup(group, tbnInstrument);
    if (!instrument)
        return nullptr;
    return std::make_unique<BatchForm>(station, *instrument, parent);
}

int BatchForm::mm(double millimetres) const
{
    // The palette's scale enlarges everything on top of the density: at 4 pixels per mm and a
    // scale of 1.25, mm(4) is 20 pixels.
    return qRound(millimetres * ui::ScreenMode::pixelsPerMm(this) * station.services().colours.scale);
}

ui::TouchLabel* BatchForm::makeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new ui::TouchLabel(name, parent);
    button->setText(caption);
    // Word wrap lets long captions such as Switch Instrument take two lines; layOutPanel raises
    // the button height to the tallest wrapped caption.
    button->setWordWrap(true);
    ui::Set_Font(button, QString(), QStringLiteral("Arial"), station.services().colours.points(14), true,
                 station.services().colours.clrWhite);
    ui::styleTouchButton(button, station.services().colours);
    return button;
}

void BatchForm::createControls()
{
    const ui::Palette& colours = station.services().colours;
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, Qt::black);
    setPalette(back);

    lbl_Batch = new QLabel(this);
    lbl_Batch->setObjectName(QStringLiteral("lbl_Batch"));
    ui::Set_Font(lbl_Batch, machine.title, QStringLiteral("Arial"), colours.points(20), true, colours.clrGold);
    lbl_RackTitle = new QLabel(this);
    lbl_RackTitle->setObjectName(QStringLiteral("lbl_RackTitle"));
    lbl_RackTitle->setAlignment(Qt::AlignCenter);
    ui::Set_Font(lbl_RackTitle, machine.rackTitle, QStringLiteral("Tahoma"), colours.points(18), true, colours.clrWhite);
    lbl_RackTitle->setVisible(!machine.rackTitle.isEmpty());
    lbl_SelectBatch = new QLabel(this);
    lbl_SelectBatch->setObjectName(QStringLiteral("lbl_SelectBatch"));
    ui::Set_Font(lbl_SelectBatch, QStringLiteral("Select Batch"), QStringLiteral("Arial"), colours.points(12), true, colours.clrWhite);

    cbo_Batch = new QComboBox(this);
    cbo_Batch->setObjectName(QStringLiteral("cbo_Batch"));
    // An explicit list view, so that the item rules of the style sheet below, including the 11 mm
    // minimum row height, apply to the drop-down entries.
    cbo_Batch->setView(new QListView(cbo_Batch));
    ui::Set_Font(cbo_Batch, QString(), QStringLiteral("Arial"), colours.points(16), true, colours.clrWhite);
    cbo_Batch->setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: 2px solid %3;"
                                            " border-radius: 6px; padding-left: 8px; }"
                                            " QComboBox QAbstractItemView { background: %1; color: %2;"
                                            " selection-background-color: %3; selection-color: black; }"
                                            " QComboBox QAbstractItemView::item { min-height: %4px; }")
                                 .arg(colours.clrNavy.name(), colours.clrWhite.name(), colours.clrGold.name())
                                 .arg(mm(11)));
    // activated is emitted only when the user picks an entry, not when code calls setCurrentIndex;
    // the loading flag guards the handler as well.
    connect(cbo_Batch, &QComboBox::activated, this, &BatchForm::cbo_Batch_Click);

    const char* const batchCaptions[] = {"New Batch", "Rename Batch"};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is New Batch and index 1 is Rename Batch; cmd_Batch_Click branches on it.
        cmd_Batch[i] = makeButton(this, ui::controlName("cmd_Batch", i), QString::fromLatin1(batchCaptions[i]));
        connect(cmd_Batch[i], &ui::TouchLabel::clicked, this, [this, i] { cmd_Batch_Click(i); });
    }

    shp_SampleID = new ui::Shape(QStringLiteral("shp_SampleID"), this);
    shp_SampleID->setBorderColor(colours.clrGold);
    shp_SampleID->setFillColor(SampleColour);
    lbl_WODesc = new QLabel(this);
    lbl_WODesc->setObjectName(QStringLiteral("lbl_WODesc"));
    lbl_WODesc->setAlignment(Qt::AlignCenter);
    ui::Set_Font(lbl_WODesc, QStringLiteral("Sample ID"), QStringLiteral("Arial"), colours.points(12), true, Qt::black);
    lbl_LabNumber = new QLabel(this);
    lbl_LabNumber->setObjectName(QStringLiteral("lbl_LabNumber"));
    lbl_LabNumber->setAlignment(Qt::AlignCenter);
    ui::Set_Font(lbl_LabNumber, QString(), QStringLiteral("Arial"), colours.points(22), true, Qt::black);
    // Both labels ignore the mouse, so touches pass through to the widgets beneath them.
    for (QLabel* label : {lbl_WODesc, lbl_LabNumber})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Frame 0 holds the placing buttons and frame 1 the editing controls; setUp shows exactly one
    // of them, chosen by Batch_Mode.
    for (int i = 0; i < 2; ++i) {
        frame_actions[i] = new QFrame(this);
        frame_actions[i]->setObjectName(ui::controlName("frame_actions", i));
    }
    QFrame* placing = frame_actions[0];
    cmd_Append = makeButton(placing, QStringLiteral("cmd_Append"), Append);
    cmd_Single = makeButton(placing, QStringLiteral("cmd_Single"), QStringLiteral("Single Sample"));
    cmd_save_batch = makeButton(placing, QStringLiteral("cmd_save_batch"), QStringLiteral("Save Batch"));
    cmd_Ok = makeButton(placing, QStringLiteral("cmd_Ok"), QStringLiteral("Ok"));
    // Starts as Close; Refresh_Actions turns it into Save to File when the export rule offers it.
    cmd_saveFile = makeButton(placing, QStringLiteral("cmd_saveFile"), Close);
    cmd_switch = makeButton(placing, QStringLiteral("cmd_switch"), QStringLiteral("Switch Instrument"));
    cmd_switch->setVisible(machine.switchable);
    connect(cmd_Append, &ui::TouchLabel::clicked, this, &BatchForm::cmd_Append_Click);
    connect(cmd_Single, &ui::TouchLabel::clicked, this, &BatchForm::cmd_Single_Click);
    connect(cmd_save_batch, &ui::TouchLabel::clicked, this, &BatchForm::cmd_save_batch_Click);
    connect(cmd_Ok, &ui::TouchLabel::clicked, this, &BatchForm::cmd_Ok_Click);
    connect(cmd_saveFile, &ui::TouchLabel::clicked, this, &BatchForm::cmd_saveFile_Click);
    connect(cmd_switch, &ui::TouchLabel::clicked, this, &BatchForm::cmd_switch_Click);

    QFrame* editingFrame = frame_actions[1];
    lbl_EditHint = new QLabel(editingFrame);
    lbl_EditHint->setObjectName(QStringLiteral("lbl_EditHint"));
    lbl_EditHint->setWordWrap(true);
    ui::Set_Font(lbl_EditHint, QStringLiteral("Touch a position, then Delete to empty it."), QStringLiteral("Arial"),
                 colours.points(12), true, colours.clrWhite);
    lbl_woDel = new QLabel(editingFrame);
    lbl_woDel->setObjectName(QStringLiteral("lbl_woDel"));
    lbl_woDel->setAlignment(Qt::AlignCenter);
    lbl_woDel->setAutoFillBackground(true);
    ui::Set_Font(lbl_woDel, QString(), QStringLiteral("Arial"), colours.points(16), true, colours.clrWhite);
    QPalette field = lbl_woDel->palette();
    field.setColor(QPalette::Window, colours.clrDusk);
    lbl_woDel->setPalette(field);
    cmd_woDel = makeButton(editingFrame, QStringLiteral("cmd_woDel"), QStringLiteral("Delete"));
    cmd_saveNow = makeButton(editingFrame, QStringLiteral("cmd_saveNow"), Close);
    cmd_Exit = makeButton(editingFrame, QStringLiteral("cmd_Exit"), Close);
    connect(cmd_woDel, &ui::TouchLabel::clicked, this, &BatchForm::cmd_woDel_Click);
    connect(cmd_saveNow, &ui::TouchLabel::clicked, this, &BatchForm::cmd_saveNow_Click);
    connect(cmd_Exit, &ui::TouchLabel::clicked, this, &BatchForm::cmd_Exit_Click);

    // Created in index order, so entry i of shp_pos, lbl_Sample, lbl_Num and, with twin shapes,
    // shp_wo all belong to rack position i+1.
    for (int i = 0; i < machine.capacity; ++i)
        createPosition(i);
    // Ok and Save Batch appear only once an item has been placed.
    cmd_Ok->hide();
    cmd_save_batch->hide();
}

void BatchForm::createPosition(int i)
{
    const ui::Palette& colours = station.services().colours;
    // The twin shape is created first, so as the earlier sibling it lies beneath the inner shape
    // and shows as a rim around it.
    if (machine.twinShapes) {
        auto* twin = new ui::Shape(ui::controlName("shp_wo", i), this);
        twin->setBorderColor(colours.clrSteel);
        connect(twin, &ui::Shape::clicked, this, [this, i] { lbl_Sample_Click(i); });
        shp_wo.append(twin);
    }
    auto* shape = new ui::Shape(ui::controlName("shp_pos", i), this);
    shape->setBorderColor(Qt::black);
    connect(shape, &ui::Shape::clicked, this, [this, i] { lbl_Sample_Click(i); });
    shp_pos.append(shape);
    auto* label = new ui::TouchLabel(ui::controlName("lbl_Sample", i), this);
    connect(label, &ui::TouchLabel::clicked, this, [this, i] { lbl_Sample_Click(i); });
    lbl_Sample.append(label);
    auto* number = new QLabel(this);
    number->setObjectName(ui::controlName("lbl_Num", i));
    // Transparent to the mouse, so a touch on the number reaches lbl_Sample beneath it.
    number->setAttribute(Qt::WA_TransparentForMouseEvents);
    lbl_Num.append(number);
    const bool rinse = machine.isRinse(i);
    // A rinse position shows its number followed by the Rinse text; lbl_Sample_Click ignores
    // touches on it.
    number->setText(rinse ? QString::number(i + 1) + QStringLiteral("  ") + Rinse : QString::number(i + 1));
    paint(i, emptyLook(i));
    // Only the outer twin shape is tagged here; Clear_Positions sets the tags of every shp_pos
    // later.
    if (rinse && machine.twinShapes)
        setTag(shp_wo[i], Rinse);
}

void BatchForm::layOut()
{
    const QRect area = station.services().screenMode.area(this);
    setGeometry(area);
    const int margin = mm(4);
    // The side panel takes 28% of the width, kept between 80 and 110 mm. At 4 pixels per mm, scale
    // 1 and a width of 1280, that is 358 within 320..440, so the panel starts at 1280 - 16 - 358 =
    // 906.
    const int panelWidth = qBound(mm(80), int(area.width() * 0.28), mm(110));
    const QRect panel(area.width() - margin - panelWidth, margin, panelWidth, area.height() - 2 * margin);
    // The positions take what is left of the panel, with a margin on each side; a rack title, when
    // there is one, takes the top 12 mm.
    QRect positions(margin, margin, panel.left() - 2 * margin, area.height() - 2 * margin);
    if (!machine.rackTitle.isEmpty()) {
        lbl_RackTitle->setGeometry(positions.left(), positions.top(), positions.width(), mm(10));
        positions.setTop(positions.top() + mm(12));
    }
    layOutPositions(positions);
    layOutPanel(panel);
}

void BatchForm::layOutPositions(const QRect& area)
{
    // The grid whose cells come closest to a landscape card, as large as the area allows.
    int columns = 1;
    double best = 0;
    // Each column count is scored by the smaller of the cell height and the cell width divided by
    // 1.3. For 12 positions in 874 by 700, 3 columns score min(224, 175) = 175 and beat 4 columns
    // at min(168, 233) = 168, giving a 3 by 4 grid. The strict > keeps the fewest columns on a
    // tie.
    for (int c = 1; c <= machine.capacity; ++c) {
        const int rows = (machine.capacity + c - 1) / c;
        const double score = std::min(area.width() / double(c) / 1.3, area.height() / double(rows));
        if (score > best) {
            best = score;
            columns = c;
        }
    }
    // Cells divide the area by integer division, and each loses the gap on its right and bottom so
    // that neighbours stay apart.
    const int rows = (machine.capacity + columns - 1) / columns;
    const int width = area.width() / columns;
    const int height = area.height() / rows;
    const int gap = mm(1.5);
    // The rim is the visible band of the twin shape around the inner one; without twin shapes the
    // inner shape fills the cell.
    const int rim = machine.twinShapes ? mm(1.2) : 0;
    const QSize label = QSize(width - gap, height - gap) - 2 * QSize(rim, rim);
    // One font for every position, fitted to the inner label size, so all lab numbers look alike.
    const QFont labelFont = fittedFont(machine.labelFont, label, station.services().colours);
    QFont numberFont(QStringLiteral("Arial"), 12);
    numberFont.setBold(true);
    for (int i = 0; i < machine.capacity; ++i) {
        const QRect cell(area.left() + (i % columns) * width, area.top() + (i / columns) * height, width - gap,
                         height - gap);
        if (machine.twinShapes)
            shp_wo[i]->setGeometry(cell);
        shp_pos[i]->setGeometry(cell.adjusted(rim, rim, -rim, -rim));
        lbl_Sample[i]->setGeometry(shp_pos[i]->geometry());
        lbl_Sample[i]->setFont(labelFont);
        // The number sits in the top-left corner inside the rim, one line high, above the label
        // text, which starts on the second line.
        lbl_Num[i]->setGeometry(cell.left() + rim + mm(1.5), cell.top() + rim + mm(0.5), label.width() - mm(3),
                                QFontMetrics(numberFont).height() + 2);
        lbl_Num[i]->setFont(numberFont);
    }
}

void BatchForm::fitTitle(int width)
{
    // The largest size up to the title's own in which it fits the panel, so that it is never cut.
    const ui::Palette& colours = station.services().colours;
    QFont title = lbl_Batch->font();
    // Steps down from points(20) to points(12) inclusive and stops at the first size whose size
    // hint fits; if none fits, the loop leaves the title at points(12).
    for (int points = colours.points(20); points >= colours.points(12); --points) {
        title.setPointSize(points);
        lbl_Batch->setFont(title);
        if (lbl_Batch->sizeHint().width() <= width)
            break;
    }
}

void BatchForm::layOutPanel(const QRect& panel)
{
    const int x = panel.left();
    const int width = panel.width();
    const int gap = mm(3);
    // Two buttons per row, each half the width less half a gap.
    const int half = (width - gap) / 2;
    // Buttons as tall as the tallest caption needs, in whichever font stands in for Arial.
    int button = mm(14);
    // heightForWidth reflects word wrap, so one caption that wraps at half width raises the height
    // of every button, not only its own.
    for (const ui::TouchLabel* control : {cmd_Batch[0], cmd_Batch[1], cmd_Append, cmd_Single, cmd_save_batch, cmd_Ok,
                                          cmd_saveFile, cmd_switch, cmd_woDel, cmd_saveNow, cmd_Exit})
        button = std::max(button, control->heightForWidth(half));
    // The field shows a position's caption: its number on the second line.
    const int field = std::max(mm(16), ui::textHeight(lbl_woDel->font(), NewLine + QStringLiteral("0")));
    // y runs down the panel through the title, the select caption, the batch list, the batch
    // buttons and the sample card, then the two action frames, which overlap and share the
    // remaining height.
    int y = panel.top();
    lbl_Batch->setGeometry(x, y, width, mm(12));
    fitTitle(width);
    y += mm(13);
    lbl_SelectBatch->setGeometry(x, y, width, mm(6));
    y += mm(6);
    cbo_Batch->setGeometry(x, y, width, mm(13));
    y += mm(13) + gap;
    cmd_Batch[0]->setGeometry(x, y, half, button);
    cmd_Batch[1]->setGeometry(x + width - half, y, half, button);
    y += button + gap + mm(1);
    shp_SampleID->setGeometry(x, y, width, mm(26));
    lbl_WODesc->setGeometry(x, y + mm(2), width, mm(6));
    lbl_LabNumber->setGeometry(x, y + mm(8), width, mm(16));
    y += mm(26) + gap + mm(1);
    // Both frames get the same place; only one is visible at a time.
    for (QFrame* frame : frame_actions)
        frame->setGeometry(x, y, width, panel.bottom() - y);

    const int row = button + gap;
    // Coordinates from here on are inside the frames, so x starts at 0.
    cmd_Append->setGeometry(0, 0, half, button);
    cmd_Single->setGeometry(width - half, 0, half, button);
    cmd_save_batch->setGeometry(0, row, half, button);
    cmd_Ok->setGeometry(width - half, row, half, button);
    cmd_saveFile->setGeometry(0, 2 * row, half, button);
    cmd_switch->setGeometry(width - half, 2 * row, half, button);

    lbl_EditHint->setGeometry(0, 0, width, mm(12));
    lbl_woDel->setGeometry(0, mm(13), width, field);
    cmd_woDel->setGeometry(0, mm(13) + field + gap, half, button);
    cmd_saveNow->setGeometry(0, mm(13) + field + gap + row, half, button);
    // Close (cmd_Exit) sits next to cmd_saveNow, which is hidden unless an export is offered.
    cmd_Exit->setGeometry(width - half, mm(13) + field + gap + row, half, button);
}

bool BatchForm::editing() const
{
    // Edit mode is chosen by the session, not by the form; it decides which frame shows and which
    // positions can be touched.
    return station.services().session.Batch_Mode == QLatin1String("EDIT");
}

void BatchForm::Form_Load()
{
    core::Session& session = station.services().session;
    // Curr_Instrument is set before setUp, because the batch list and the positions are queried by
    // it.
    session.Batch_Active = true;
    session.Curr_Instrument = machine.code;
    Placed_Index = -1;
    loading = true;
    // When the batch is all weighed, the positions already on show are kept and not read again;
    // only the actions are refreshed.
    if (!session.Batch_AllWeighed)
        setUp();
    Refresh_Actions();
    loading = false;
}

void BatchForm::setUp()
{
    core::Session& session = station.services().session;
    const bool edit = editing();
    frame_actions[0]->setVisible(!edit);
    frame_actions[1]->setVisible(edit);
    // In edit mode the title and the sample card are hidden, since no item is being placed.
    for (QWidget* control : std::initializer_list<QWidget*>{lbl_Batch, lbl_LabNumber, shp_SampleID, lbl_WODesc})
        control->setVisible(!edit);
    // Nothing is placed yet in this showing: a position left from an earlier item must not take
    // this item's weight.
    if (!edit)
        session.Curr_BatchPos = QVariant();

    // A numeric id is a sample and anything else a standard: "40213" gives an orange card and the
    // Single Sample button, while "STD-A" gives a red card and no such button.
    const bool sample = numeric(session.Curr_SampleId);
    cmd_Single->setVisible(sample);
    session.Curr_SampleType = sample ? Sample : Standard;
    // The leading blank stays in the text and goes into a position label through Place_Item.
    lbl_LabNumber->setText(QLatin1Char(' ') + session.Curr_SampleId);
    setTag(lbl_LabNumber, session.Curr_SampleType);
    shp_SampleID->setFillColor(sample ? SampleColour : StandardColour);
    const ui::Palette& colours = station.services().colours;
    // The card's text colour follows its fill, so it stays readable on both the sample and the
    // standard colour.
    ui::Set_Font(lbl_WODesc, QString(), QStringLiteral("Arial"), colours.points(12), true, textOn(shp_SampleID->fillColor()));
    ui::Set_Font(lbl_LabNumber, QString(), QStringLiteral("Arial"), colours.points(22), true,
                 textOn(shp_SampleID->fillColor()));

    for (int i = 0; i < machine.capacity; ++i) {
        // Left-out positions keep the dusk colour they were given at creation.
        if (!machine.isLeftOut(i))
            setUpPosition(i);
    }
    // The list comes first because it may choose Curr_BatchId, which Show_Batch_Samples then
    // reads.
    Load_Batch_List();
    Show_Batch_Samples();
}

void BatchForm::setUpPosition(int i)
{
    paint(i, EmptyColour);
    // The label covers its shape exactly and centres its text.
    lbl_Sample[i]->setGeometry(shp_pos[i]->geometry());
    lbl_Sample[i]->setAlignment(Qt::AlignCenter);
}

QColor BatchForm::emptyLook(int i) const
{
    // paint compares a colour with this to tell empty positions from filled ones.
    return machine.isLeftOut(i) ? station.services().colours.clrDusk : EmptyColour;
}

void BatchForm::paint(int i, const QColor& colour)
{
    shp_pos[i]->setFillColor(colour);
    if (machine.twinShapes)
        shp_wo[i]->setFillColor(colour);
    QPalette text = lbl_Sample[i]->palette();
    text.setColor(QPalette::WindowText, textOn(colour));
    lbl_Sample[i]->setPalette(text);
    // The number stands out in gold on an empty position and in the text colour on a filled one.
    const ui::Palette& colours = station.services().colours;
    QPalette number = lbl_Num[i]->palette();
    // A colour other than the empty look means the position is filled; an empty rinse position
    // shows its number in sky blue instead of gold.
    if (colour != emptyLook(i))
        number.setColor(QPalette::WindowText, textOn(colour));
    else
        number.setColor(QPalette::WindowText, machine.isRinse(i) ? colours.clrSky : colours.clrGold);
    lbl_Num[i]->setPalette(number);
}

// The position the current item goes to, or the one to delete, is framed in white.
void BatchForm::markChosen(int i)
{
    for (int p = 0; p < machine.capacity; ++p) {
        shp_pos[p]->setBorderColor(p == i ? station.services().colours.clrWhite : QColor(Qt::black));
        // -1 frames no position; the chosen one gets a 1 mm white frame, the others a 2-pixel
        // black one.
        shp_pos[p]->setBorderWidth(p == i ? mm(1) : 2);
    }
}

void BatchForm::Load_Batch_List()
{
    core::Session& session = station.services().session;
    batches::Batch& batch = station.batch();
    cbo_Batch->clear();
    // Cleared first, so a batch location that cannot be set leaves no export folder from an
    // earlier load.
    Export_Folder.clear();
    if (batch.Set_BatchFile_Location(session.Curr_Instrument, machine.testGroup))
        Export_Folder = batch.Export_Dir().trimmed();
    db::Recordset rows = batch.Get_Available_Racks(session.Curr_Instrument, session.Curr_TestGroup);
    // first turns false after the first row whatever its ERROR. So only the very first row, and
    // only when it succeeded, becomes the default batch, and only when the session holds no
    // numeric batch id.
    for (bool first = true; !rows.eof(); rows.moveNext(), first = false) {
        // Rows reporting an error are left out of the list.
        if (!succeeded(rows))
            continue;
        const QString name = rows.text(QStringLiteral("BATCH")).trimmed();
        const QVariant id = rows.field(QStringLiteral("BATCH_ID"));
        cbo_Batch->addItem(name, id);
        if (first && !numeric(session.Curr_BatchId)) {
            session.Curr_BatchId = id;
            session.Curr_BatchName = name;
        }
    }
    // Read before close: an open recordset means the query ran, even if it returned no rows.
    const bool listRead = rows.isOpen();
    rows.close();
    // The entry of the batch on show, so that list and positions agree.
    int current = indexOfBatch(session.Curr_BatchId);
    // A batch missing from a list that was read belongs to another instrument of the test group
    // (the other TBN titrator): this form does not work on it.
    if (listRead && current < 0 && numeric(session.Curr_BatchId)) {
        // Example: session batch 57, missing from a list holding 12 and 15, switches the session
        // to batch 12; with an empty list the session batch becomes null.
        const bool listed = cbo_Batch->count() > 0;
        session.Curr_BatchId = listed ? cbo_Batch->itemData(0) : QVariant();
        session.Curr_BatchName = listed ? cbo_Batch->itemText(0) : QString();
        current = 0;
    }
    // With no matching entry, as for a null or non-numeric id, the first entry is selected.
    if (cbo_Batch->count() > 0)
        cbo_Batch->setCurrentIndex(current >= 0 ? current : 0);
}

int BatchForm::indexOfBatch(const QVariant& id) const
{
    const QString wanted = id.toString().trimmed();
    for (int i = 0; i < cbo_Batch->count(); ++i) {
        // An empty id never matches, so the entries of new batches, which carry no id, are never
        // found by this search.
        if (!wanted.isEmpty() && cbo_Batch->itemData(i).toString().trimmed() == wanted)
            return i;
    }
    return -1;
}

void BatchForm::cbo_Batch_Click()
{
    // Ignored during Form_Load, so filling the list does not reload the positions.
    if (loading)
        return;
    core::Session& session = station.services().session;
    session.Curr_BatchId = cbo_Batch->currentData();
    session.Curr_BatchName = cbo_Batch->currentText();
    // The placement is dropped before the positions are repainted, so the newly chosen batch does
    // not show the item where it stood in the old one.
    forgetPlacement();
    Clear_Positions();
    Show_Batch_Samples();
    Refresh_Actions();
}

// The item placed in the batch on show no longer stands anywhere once another batch is shown.
void BatchForm::forgetPlacement()
{
    Placed_Index = -1;
    markChosen(-1);
    // Curr_BatchPos becomes null, so no position of the newly shown batch is chosen.
    station.services().session.Curr_BatchPos = QVariant();
    cmd_Append->setText(Append);
    cmd_Ok->hide();
    cmd_save_batch->hide();
}

void BatchForm::Clear_Positions()
{
    for (int i = 0; i < machine.capacity; ++i) {
        // Every position, rinse positions included, is reset to Empty in tag, text and colour
        // before any stored rows are painted.
        setTag(shp_pos[i], Empty);
        lbl_Sample[i]->clear();
        paint(i, emptyLook(i));
    }
    // On blank-first instruments position 1 always shows the blank, in the sample colour until a
    // stored row repaints it in BlankColour.
    if (machine.blankFirst) {
        paint(0, SampleColour);
        setTag(shp_pos[0], Blank);
        lbl_Sample[0]->setText(NewLine + Blank);
    }
}

void BatchForm::Fill_Empty_Positions()
{
    const core::Session& session = station.services().session;
    QList<batches::Samples>& positions = station.batch().sample();
    // A blank-first batch with no positions in memory gets the blank at position 1, with weight
    // 1.0 and the operator's employee number.
    if (machine.blankFirst && positions.isEmpty())
        station.batch().Add_New_Batch_Sample(session.Curr_BatchId, 1, Blank, Blank, QStringLiteral("1.0"), QString(),
                                             QString(), QString(), QString(), int(station.employee().Emp_Num));
    const QString none;
    // Then empty entries are added up to capacity, numbered by count + 1: with capacity 10 and the
    // blank present, positions 2 to 10. This keeps entry i at position i+1, which Place_Item
    // relies on.
    while (positions.size() < machine.capacity)
        station.batch().Add_New_Batch_Sample(session.Curr_BatchId, int(positions.size()) + 1, none, none, none, none,
                                             none, none, none, none);
}

void BatchForm::Show_Batch_Samples()
{
    const core::Session& session = station.services().session;
    batches::Batch& batch = station.batch();
    Clear_Positions();
    // The positions in memory are those of the batch on show, never those of an earlier one.
    batch.sample().clear();
    db::Recordset rows = batch.Get_Batch_Samples(session.Curr_BatchId, session.Curr_Instrument, core::LabCode,
                                                 session.Curr_TestGroup);
    // The list is filled to capacity even when the query failed; batchUnread then blocks every
    // placement and save.
    Fill_Empty_Positions();
    // Empty positions in memory are not the stored batch: a later save would empty it.
    batchUnread = !rows.isOpen();
    if (batchUnread) {
        core::Show_Alert(station.services().dialogs, BatchUnread.arg(session.Curr_BatchName.toString().trimmed()));
        return;
    }
    for (; !rows.eof(); rows.moveNext()) {
        bool ok = false;
        // POSITION is 1-based, so a stored 3 paints index 2.
        const int index = rows.field(QStringLiteral("POSITION")).toString().trimmed().toInt(&ok) - 1;
        // A row that is not a position of this form ends the painting; what is painted stays.
        if (!ok || index < 0 || index >= machine.capacity)
            break;
        // On blank-first instruments a row at position 1 always shows as the blank, whatever it
        // stores.
        if (machine.blankFirst && index == 0) {
            showRow(index, Blank, Blank);
            continue;
        }
        const QVariant type = rows.field(QStringLiteral("SAMPLE_TYPE"));
        const QVariant id = rows.field(QStringLiteral("SAMPLE_ID"));
        // The type is upper-cased and the id trimmed; null fields show as empty.
        showRow(index, type.isNull() ? QString() : type.toString().trimmed().toUpper(),
                id.isNull() ? QString() : id.toString().trimmed());
    }
    // After the stored rows come the weighed items kept from a failed batch save, painted over
    // whatever stands at their positions.
    rows.close();
    // Weighed items whose batch save failed stand where they were placed.
    for (const batches::Samples& kept : batch.restorePending(session.Curr_BatchId))
        showRow(kept.Position() - 1, kept.Sample_Type(), kept.Sample_ID().toString().trimmed());
}

bool BatchForm::refusedUnread()
{
    // Placing and writing ask this first, and the alert is shown again on every refused attempt.
    if (batchUnread)
        core::Show_Alert(station.services().dialogs,
                          BatchUnread.arg(station.services().session.Curr_BatchName.toString().trimmed()));
    return batchUnread;
}

void BatchForm::showRow(int index, const QString& type, const QString& text)
{
    // A blank is always light grey. A standard or sample takes its colour only when it has an id;
    // without one it looks empty but keeps its type as its tag.
    QColor colour = EmptyColour;
    if (type == Blank)
        colour = BlankColour;
    else if (type == Standard && !text.isEmpty())
        colour = StandardColour;
    else if (type == Sample && !text.isEmpty())
        colour = SampleColour;
    setTag(shp_pos[index], type.isEmpty() ? Empty : type);
    paint(index, colour);
    // The text goes on the second line under the number. An empty text leaves the label empty,
    // which lbl_Sample_Click reads as an empty position.
    lbl_Sample[index]->setText(text.isEmpty() ? QString() : NewLine + text);
}

void BatchForm::lbl_Sample_Click(int Index)
{
    // Rinse positions can neither take an item nor be chosen for deletion.
    if (machine.isRinse(Index))
        return;
    core::Session& session = station.services().session;
    const bool empty = lbl_Sample[Index]->text().isEmpty();
    // In edit mode only filled positions can be chosen, and in placing mode only empty ones;
    // placing also stops when the batch could not be read.
    if (editing() == empty || (!editing() && refusedUnread()))
        return;
    // Stored 1-based: touching index 4 makes position 5 current.
    session.Curr_BatchPos = Index + 1;
    if (editing()) {
        markChosen(Index);
        lbl_woDel->setText(lbl_Sample[Index]->text());
    } else {
        cmd_save_batch->hide();
        // Set_Placement first undoes any earlier placement, so the item stands in one position
        // only. Afterwards the label holds the item, so Ok shows.
        Set_Placement(Index, QStringLiteral("APPEND"));
        cmd_Ok->setVisible(!lbl_Sample[Index]->text().isEmpty());
    }
    Refresh_Actions();
}

void BatchForm::cmd_Append_Click()
{
    core::Session& session = station.services().session;
    // Cleared first, so an Undo or a full rack leaves no position chosen.
    session.Curr_BatchPos = QVariant();
    cmd_Ok->hide();
    // The caption is the mode: Append looks for a free position, and Undo takes the item back out.
    if (cmd_Append->text().toUpper() == QLatin1String("APPEND")) {
        if (refusedUnread())
            return;
        const int i = First_Empty_Position();
        // With no free position nothing is placed and Ok stays hidden.
        if (i != -1) {
            Set_Placement(i, QStringLiteral("APPEND"));
            session.Curr_BatchPos = i + 1;
            cmd_Ok->show();
        }
    } else {
        Set_Placement(-1, QStringLiteral("UNDO"));
    }
    Refresh_Actions();
}

int BatchForm::First_Empty_Position() const
{
    // Starts at index 1, so position 1 is never filled by Append; rinse positions and positions
    // tagged anything other than Empty are passed over.
    for (int i = 1; i < machine.capacity; ++i) {
        if (!machine.isRinse(i) && tagOf(shp_pos[i]).trimmed() == Empty)
            return i;
    }
    return -1;
}

void BatchForm::Set_Placement(int i, const QString& action)
{
    // With APPEND and a real index the item moves there; any other call only takes back an
    // existing placement, if there is one.
    if (action == QLatin1String("APPEND") && i != -1) {
        Undo_Placement();
        Place_Item(i);
    } else if (Placed_Index != -1) {
        Undo_Placement();
    }
}

void BatchForm::Place_Item(int i)
{
    const core::Session& session = station.services().session;
    Placed_Index = i;
    markChosen(i);
    // lbl_LabNumber's text starts with a blank, so the position reads the id after a line break
    // and a blank.
    lbl_Sample[i]->setText(NewLine + lbl_LabNumber->text());
    Paint_Position(i, true, true);
    cmd_Append->setText(Undo);
    cmd_save_batch->show();
    // The tag becomes the item's type, so First_Empty_Position no longer counts the position as
    // free.
    setTag(shp_pos[i], session.Curr_SampleType);
    QList<batches::Samples>& positions = station.batch().sample();
    // The view changes even when memory holds no entry for the position; only the memory update is
    // skipped.
    if (i >= positions.size())
        return;
    batches::Samples& item = positions[i];
    item.setBatch_Id(session.Curr_BatchId);
    item.setPosition(qint16(i + 1));
    item.setSample_ID(session.Curr_SampleId);
    item.setSample_Type(session.Curr_SampleType);
    // Entry i takes the session's current batch id, item id, type and weight.
    item.setWeight(session.Curr_Weight);
}

void BatchForm::Undo_Placement()
{
    if (Placed_Index == -1)
        return;
    QList<batches::Samples>& positions = station.batch().sample();
    if (Placed_Index < positions.size()) {
        // The entry keeps its position number and takes the current batch id; its id, type and
        // weight are emptied.
        batches::Samples& item = positions[Placed_Index];
        item.setBatch_Id(station.services().session.Curr_BatchId);
        item.setSample_ID(QString());
        item.setSample_Type(QString());
        item.setWeight(QString());
    }
    cmd_save_batch->hide();
    markChosen(-1);
    lbl_Sample[Placed_Index]->clear();
    Paint_Position(Placed_Index, false, false);
    cmd_Append->setText(Append);
    setTag(shp_pos[Placed_Index], Empty);
    // Reset last, since every step above indexes by it.
    Placed_Index = -1;
}

void BatchForm::Paint_Position(int i, bool selected, bool placed)
{
    QColor colour = i >= 0 && i < machine.capacity ? emptyLook(i) : EmptyColour;
    // A selected or placed item takes the standard or sample colour, by the session's item type.
    if (selected || placed)
        colour = station.services().session.Curr_SampleType == Standard ? StandardColour : SampleColour;
    // An index outside the rack paints nothing and shows an alert instead, reading "(-1)" for -1.
    if (i < 0 || i >= machine.capacity) {
        core::Show_Alert(station.services().dialogs,
                          QStringLiteral("Invalid rack position number (") + QString::number(i) + u')');
        return;
    }
    paint(i, colour);
}

bool BatchForm::exportOffered() const
{
    const core::Session& session = station.services().session;
    QList<batches::ExportRule::Position> shown;
    for (int i = 0; i < machine.capacity; ++i)
        shown.append({!lbl_Sample[i]->text().isEmpty(), shp_pos[i]->fillColor() == StandardColour});
    // The current item counts as a standard being placed only when it is a standard and a position
    // is chosen.
    const bool placingStandard = session.Curr_SampleType == Standard && numeric(session.Curr_BatchPos);
    return batches::ExportRule(machine.noGapBeforeStandard, machine.placedStandardWithoutGaps)
        .offersExport(shown, placingStandard);
}

void BatchForm::Refresh_Actions()
{
    const bool offered = exportOffered();
    // Both buttons show the same caption; the editing frame's button is hidden when no export is
    // offered.
    cmd_saveFile->setText(offered ? SaveToFile : Close);
    cmd_saveNow->setText(offered ? SaveToFile : Close);
    cmd_saveNow->setVisible(offered);
}

void BatchForm::cmd_Batch_Click(int Index)
{
    core::Session& session = station.services().session;
    const core::KeyInputResult answer = station.services().dialogs.keyInput(QStringLiteral("Enter Batch Name"), false);
    const QString name = answer.sInput.trimmed();
    // Cancel, an empty name or a refused name changes nothing.
    if (!answer.bOK || name.isEmpty() || !acceptsBatchName(name))
        return;
    if (Index == 0) {
        // A new batch: the database gives it an id when its first weight is saved.
        session.Curr_BatchId = QVariant();
        // The new entry carries a null id; it is selected, and the positions shown are those read
        // for a null id.
        cbo_Batch->addItem(name, QVariant());
        cbo_Batch->setCurrentIndex(cbo_Batch->count() - 1);
        forgetPlacement();
        Show_Batch_Samples();
        Refresh_Actions();
    } else if (cbo_Batch->currentIndex() >= 0) {
        // Renaming changes only the list entry and the session name here; the id stays the same.
        cbo_Batch->setItemText(cbo_Batch->currentIndex(), name);
    } else {
        // With no current entry, the name is added with the session's batch id.
        cbo_Batch->addItem(name, session.Curr_BatchId);
    }
    session.Curr_BatchName = name;
}

// The batch name may name the import file: it must stay inside the export folder.
bool BatchForm::acceptsBatchName(const QString& name)
{
    // Example: "Run 7" is taken, while "a/b", "a\b" and "x..y" are refused with an alert.
    if (!name.contains(u'/') && !name.contains(u'\\') && !name.contains(QLatin1String("..")))
        return true;
    core::Show_Alert(station.services().dialogs,
                      QStringLiteral("The batch name \"%1\" was not taken: a batch name must not contain \"/\", "
                                     "\"\\\" or \"..\". The batch keeps its name.")
                          .arg(name));
    return false;
}

void BatchForm::cmd_Single_Click()
{
    core::Session& session = station.services().session;
    // The item leaves the batch altogether: position, name and id are cleared before the form
    // closes.
    session.Curr_BatchPos = QVariant();
    session.Curr_BatchName = QString();
    session.Curr_BatchId = QVariant();
    Form_Unload();
}

void BatchForm::cmd_Ok_Click()
{
    // Batch_AllWeighed false, so the next Form_Load sets the form up again.
    station.services().session.Batch_AllWeighed = false;
    Form_Unload();
}

// The item is kept where it was placed; its weight saves it with the batch.
void BatchForm::cmd_save_batch_Click()
{
    cmd_Ok_Click();
}

void BatchForm::cmd_saveFile_Click()
{
    core::Session& session = station.services().session;
    // Both captions differ from Close only when an export is offered. Then the batch is marked all
    // weighed; otherwise Batch_Active is cleared.
    if (cmd_saveNow->text() != Close && cmd_saveFile->text() != Close)
        session.Batch_AllWeighed = true;
    else
        session.Batch_Active = false;
    Form_Unload();
}

void BatchForm::cmd_switch_Click()
{
    // The operator picks the TBN instrument; choosing this form's own instrument keeps the form
    // open.
    station.chooseTbnInstrument();
    if (station.services().session.TBN_Instrument == machine.code)
        return;
    // Otherwise this form closes and the chosen instrument's batch is opened with DEFAULT.
    Form_Unload();
    station.test().OpenBatch(QStringLiteral("DEFAULT"));
}

void BatchForm::cmd_Exit_Click()
{
    Form_Unload();
}

void BatchForm::cmd_saveNow_Click()
{
    // Nothing is written from a batch that could not be read.
    if (refusedUnread())
        return;
    // With an export offered the import file is written, which also closes the form; otherwise the
    // button only closes it.
    if (cmd_saveNow->text() != Close && cmd_saveFile->text() != Close)
        Make_ImportFile();
    else
        Form_Unload();
}

void BatchForm::cmd_woDel_Click()
{
    // The field stays empty until a filled position has been touched in edit mode.
    if (lbl_woDel->text().isEmpty())
        return;
    core::Session& session = station.services().session;
    // The form closes only when the delete succeeds; on failure it stays open with the position
    // still chosen.
    if (station.batch().Del_Sample_Position(session.Curr_BatchId, session.Curr_BatchPos))
        Form_Unload();
}

bool BatchForm::Make_ImportFile()
{
    Services& run = station.services();
    // The import format depends on the instrument code; the writer gets the batch, session,
    // dialogs, clock and the site's TBN export share.
    const std::unique_ptr<batches::ImportFormat> format = batches::ImportFormat::forInstrument(machine.code);
    batches::ImportFileWriter writer(station.batch(), run.session, run.dialogs, run.clock, run.site.tbnExportShare());
    const bool written = writer.Make_ImportFile(*format, Export_Folder);
    // The form closes whether or not the file was written; the result goes back to the caller.
    Form_Unload();
    return written;
}

void BatchForm::Form_Unload()
{
    // Ends the modal run with Accepted; each button that leaves the form comes through here.
    done(Accepted);
}

// The form is left through its own buttons only; Escape does not close it.
void BatchForm::reject() {}

} // namespace ws::station
