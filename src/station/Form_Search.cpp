/*
 * Runs the modal rack search: a number pad and a read-only field for a work-order number on one
 * side, the racks waiting for the current test group on the other. Choose copies the request
 * through Open into Form_Load, then blocks in exec until a path ends in done, either through
 * choose with a rack or through lbl_exit_Click with none, and result packs the fields those paths
 * set. Form_Load parks the session's AppState at "IDLE", and done restores it through Form_Unload.
 * In PREV and NEXT without bFind, a single-shot timer picks the neighbouring rack and chooses it
 * with no touch from the operator.
 */
#include "station/Form_Search.h"

#include "core/Session.h"
#include "core/commonModule.h"
#include "db/Recordset.h"
#include "platform/Clock.h"
#include "racks/Rack.h"
#include "racks/RackPositions.h"
#include "station/Services.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/ScreenMode.h"
#include "ui/TouchLabel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace ws::station {

namespace {

// Mode keys compared with sMode; an empty mode is taken as Find in Form_Load.
const QString Find = QStringLiteral("FIND");
const QString Prev = QStringLiteral("PREV");
const QString Next = QStringLiteral("NEXT");
// %1 is the padded work-order number, %2 the trimmed test group.
const QString NoSampleWaiting =
    QStringLiteral("Work order %1 has no sample waiting to be weighed in test group %2. Check the number.");
// %1 is the work-order number, %2 the description Sample_Found answered.
const QString SampleOnRackShown = QStringLiteral("Work order %1 is on rack %2, which is on the screen now.");

} // namespace

Form_Search::Form_Search(Services& run, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , run(run)
{
    setObjectName(QStringLiteral("Form_Search"));
    setModal(true);
    createControls();
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &Form_Search::Timer1_Timer);
}

// Form_Load fills the list and may start Timer1 before exec, so the timer fires inside exec's
// event loop; result is read only after done has set the answer fields.
core::SearchResult Form_Search::Choose(const core::SearchRequest& request)
{
    Open(request);
    exec();
    return result();
}

// Millimetres to pixels, scaled by the palette and rounded: 10 mm at 4 pixels per millimetre and a
// scale of 1.5 gives 60 pixels.
int Form_Search::mm(double millimetres) const
{
    return qRound(millimetres * ui::ScreenMode::pixelsPerMm(this) * run.colours.scale);
}

ui::TouchLabel* Form_Search::makeButton(const QString& name, const QString& caption, int fontPoints)
{
    const ui::Palette& colours = run.colours;
    auto* button = new ui::TouchLabel(name, this);
    button->setText(caption);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(colours.points(fontPoints));
    font.setBold(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 3px solid %3;"
                                         " border-radius: 10px; }")
                              .arg(colours.clrNavy.name(), colours.clrWhite.name(), colours.clrGold.name()));
    return button;
}

void Form_Search::createControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedHeight(mm(18));

    txt_wo = new QLineEdit(this);
    txt_wo->setObjectName(QStringLiteral("txt_wo"));
    // Read-only and without focus, the field takes digits only from the pad's buttons, so no
    // keyboard can type past lbl_no_Click's length check.
    txt_wo->setReadOnly(true);
    txt_wo->setFocusPolicy(Qt::NoFocus);
    txt_wo->setMaxLength(WorkOrderDigits);
    txt_wo->setAlignment(Qt::AlignCenter);
    txt_wo->setFixedHeight(mm(16));

    lst_os = new QListWidget(this);
    lst_os->setObjectName(QStringLiteral("lst_os"));
    lst_os->setFocusPolicy(Qt::NoFocus);
    lst_os->setMinimumWidth(mm(110));
    lst_os->setSpacing(mm(1));
    // Every entry is one line of the same font: the list need not measure each of them.
    lst_os->setUniformItemSizes(true);
    connect(lst_os, &QListWidget::itemDoubleClicked, this, &Form_Search::lst_os_DblClick);

    lbl_getRack = makeButton(QStringLiteral("lbl_getRack"), QStringLiteral("Open rack"), 16);
    lbl_Refresh = makeButton(QStringLiteral("lbl_Refresh"), QStringLiteral("Refresh"), 16);
    lbl_exit = makeButton(QStringLiteral("lbl_exit"), QStringLiteral("Exit"), 16);
    connect(lbl_getRack, &ui::TouchLabel::clicked, this, &Form_Search::lbl_getRack_Click);
    connect(lbl_Refresh, &ui::TouchLabel::clicked, this, &Form_Search::lbl_Refresh_Click);
    connect(lbl_exit, &ui::TouchLabel::clicked, this, &Form_Search::lbl_exit_Click);
    auto* listButtons = new QHBoxLayout;
    listButtons->setSpacing(mm(4));
    for (ui::TouchLabel* button : {lbl_getRack, lbl_Refresh, lbl_exit}) {
        button->setFixedHeight(mm(16));
        button->setMinimumWidth(mm(36));
        listButtons->addWidget(button);
    }

    auto* woCaption = new QLabel(QStringLiteral("Work order number"), this);
    woCaption->setObjectName(QStringLiteral("lbl_woCaption"));
    auto* listCaption = new QLabel(QStringLiteral("Racks waiting"), this);
    listCaption->setObjectName(QStringLiteral("lbl_listCaption"));
    for (QLabel* caption : {woCaption, listCaption})
        ui::Set_Font(caption, QString(), QStringLiteral("Arial"), run.colours.points(14), true, run.colours.clrMidnight);

    auto* left = new QVBoxLayout;
    left->setSpacing(mm(3));
    left->addWidget(woCaption);
    left->addWidget(txt_wo);
    left->addLayout(numberPad());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->setSpacing(mm(3));
    right->addWidget(listCaption);
    right->addWidget(lst_os, 1);
    right->addLayout(listButtons);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(mm(6), mm(4), mm(6), mm(6));
    columns->setSpacing(mm(8));
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3); // inside the rim
    layout->setSpacing(0);
    layout->addWidget(Image1);
    layout->addLayout(columns);
    applyLook();
}

// The colours and fonts of the list and the number, the same at every opening.
void Form_Search::applyLook()
{
    const ui::Palette& colours = run.colours;
    ui::Set_Font(lst_os, QString(), QStringLiteral("Eurostile"), colours.points(22), true, colours.clrGold);
    lst_os->setStyleSheet(QStringLiteral("QListWidget { background: %1; color: %2; border: 2px solid %3; }"
                                         " QListWidget::item { padding: %4px; }"
                                         " QListWidget::item:selected { background: %2; color: %1; }"
                                         " QScrollBar:vertical { width: %5px; }")
                              .arg(colours.clrDusk.name(), colours.clrGold.name(), colours.clrSteel.name())
                              .arg(mm(1.5))
                              .arg(mm(10)));
    ui::Set_Font(txt_wo, QString(), QStringLiteral("Eurostile"), colours.points(26), true, colours.clrBlack);
}

// Keys 1 to 9 in three rows as on a telephone, then Clear, 0 and Go.
QLayout* Form_Search::numberPad()
{
    auto* pad = new QGridLayout;
    pad->setSpacing(mm(3));
    // The digit is captured by value, so each button's lambda passes its own digit rather than the
    // loop's last one.
    for (int digit = 0; digit < 10; ++digit) {
        lbl_no[digit] = makeButton(ui::controlName("lbl_no", digit), QString::number(digit), 28);
        connect(lbl_no[digit], &ui::TouchLabel::clicked, this, [this, digit] { lbl_no_Click(digit); });
    }
    lbl_Clear = makeButton(QStringLiteral("lbl_Clear"), QStringLiteral("Clear"), 18);
    lbl_Go = makeButton(QStringLiteral("lbl_Go"), QStringLiteral("Go"), 22);
    connect(lbl_Clear, &ui::TouchLabel::clicked, this, &Form_Search::lbl_Clear_Click);
    connect(lbl_Go, &ui::TouchLabel::clicked, this, &Form_Search::lbl_Go_Click);
    // Digits 1 to 9 fill rows 0 to 2 left to right: digit 6 goes to row (5 / 3) = 1, column (5 %
    // 3) = 2.
    for (int digit = 1; digit <= 9; ++digit)
        pad->addWidget(lbl_no[digit], (digit - 1) / 3, (digit - 1) % 3);
    pad->addWidget(lbl_Clear, 3, 0);
    pad->addWidget(lbl_no[0], 3, 1);
    pad->addWidget(lbl_Go, 3, 2);
    // Only widgets were added to the pad, so each item's widget() is a button.
    for (int i = 0; i < pad->count(); ++i)
        pad->itemAt(i)->widget()->setFixedSize(mm(26), mm(18));
    return pad;
}

void Form_Search::paintBanner()
{
    const ui::Palette& colours = run.colours;
    // At least mm(200) wide, so a banner painted before the layout has sized the form still fills
    // the finished width.
    const QSize size(qMax(width(), mm(200)), Image1->height());
    QPixmap picture(size);
    picture.fill(colours.clrMidnight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // A small rack of five rows and four columns, one cell lit.
    const double cell = size.height() * 0.8 / 5;
    const int left = mm(6);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 4; ++column) {
            const bool lit = row == 2 && column == 1;
            painter.setPen(QPen(lit ? colours.clrGold : colours.clrSteel, 1));
            painter.setBrush(lit ? colours.clrGold : colours.clrDusk);
            painter.drawRoundedRect(QRectF(left + column * cell * 1.5, size.height() * 0.1 + row * cell, cell * 1.3,
                                           cell * 0.8),
                                    2, 2);
        }
    }
    // Four columns end at 3 × 1.5 + 1.3 = 5.8 cells, so the title starts just past the drawing at
    // 6.5 cells plus a 4 mm gap.
    const int titleLeft = left + qRound(cell * 6.5) + mm(4);
    QFont font(QStringLiteral("Eurostile"));
    font.setBold(true);
    font.setPixelSize(size.height() / 2);
    painter.setFont(font);
    painter.setPen(colours.clrGold);
    // The title follows sMode, which is why the banner is painted again at every opening.
    const QString title = sMode == Prev ? QStringLiteral("PREVIOUS RACK")
        : sMode == Next                 ? QStringLiteral("NEXT RACK")
                                        : QStringLiteral("FIND A RACK");
    painter.drawText(QRect(titleLeft, 0, size.width() - titleLeft, size.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.end();
    Image1->setPixmap(picture);
}

void Form_Search::Open(const core::SearchRequest& request)
{
    sPreset = request.sRackName;
    sMode = request.sMode;
    bFind = request.bFind;
    Form_Load();
}

core::SearchResult Form_Search::result() const
{
    return core::SearchResult{sRack, iIndex, bSampleFound, sWorkOrder, iListCount, iListPlace};
}

void Form_Search::Form_Load()
{
    core::Session& session = run.session;
    // Saved here and restored in Form_Unload, whichever way the form closes.
    savedState = session.AppState;
    session.AppState = QStringLiteral("IDLE");
    if (sMode.isEmpty())
        sMode = Find;
    // The form is reused, so every answer is reset before a new search can leave stale values for
    // result.
    sWorkOrder.clear();
    txt_wo->clear();
    sRack.clear();
    iIndex = -1;
    bSampleFound = false;
    iListCount = 0;
    iListPlace = -1;

    paintBanner();

    // A list that could not be read ends the stepping as an empty one does: its error was shown.
    const bool listRead = Fill_List(sPreset);
    // With an empty list that was read, no timer starts and the form stays open for the operator;
    // a failed read still starts it, and Timer1_Timer then exits at once on the empty list.
    if (!bFind && (sMode == Prev || sMode == Next) && (lst_os->count() > 0 || !listRead))
        Timer1.start(StepDelayMs);
}

bool Form_Search::Fill_List(const QString& rackDesc)
{
    lst_os->clear();
    const core::Session& session = run.session;
    // Rows are collected before the list is touched, so it is filled with one addItems call and
    // each row's rack ID lands at the same index as its description.
    db::Recordset rs = session.Curr_Rack->Get_Samples(session.Curr_TestGroup, session.Priority_Filter);
    QStringList descriptions;
    QVariantList ids;
    for (; !rs.eof(); rs.moveNext()) {
        descriptions.append(rs.text(QStringLiteral("RACK_DESC")));
        ids.append(rs.field(QStringLiteral("RACK_ID")));
    }
    // Asked before close, which would otherwise end the recordset's open state.
    const bool read = rs.isOpen();
    rs.close();
    lst_os->addItems(descriptions);
    for (int row = 0; row < lst_os->count(); ++row)
        lst_os->item(row)->setData(Qt::UserRole, ids.at(row));
    if (lst_os->count() > 0)
        lst_os->setCurrentRow(qMax(0, rackDesc.isEmpty() ? -1 : rowOf(rackDesc)));
    return read;
}

int Form_Search::rowOf(const QString& description) const
{
    // Exact and case-sensitive; with duplicate descriptions the first row wins.
    const QList<QListWidgetItem*> matches = lst_os->findItems(description, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return matches.isEmpty() ? -1 : lst_os->row(matches.first());
}

void Form_Search::lbl_no_Click(int Index)
{
    // Digits are appended only while fewer than WorkOrderDigits have been typed, so a ninth press
    // does nothing.
    if (txt_wo->text().size() < WorkOrderDigits)
        txt_wo->setText(txt_wo->text() + QString::number(Index));
}

void Form_Search::lbl_Clear_Click()
{
    txt_wo->clear();
}

void Form_Search::lbl_Go_Click()
{
    if (txt_wo->text().isEmpty())
        return;
    // Left-pads with zeros to the full width: "123" becomes "00000000123", whose right 8
    // characters are "00000123".
    const QString number = (QString(WorkOrderDigits, QLatin1Char('0')) + txt_wo->text()).right(WorkOrderDigits);
    txt_wo->setText(number);
    racks::Rack& rack = *run.session.Curr_Rack;
    const QString description = rack.Sample_Found(number, run.session.Curr_TestGroup);
    // A number not found, or on the rack already shown, leaves the form open and says so.
    if (description.isEmpty() || description == rack.Rack_Desc()) {
        const bool onRackShown = !description.isEmpty() && waitsOnRackShown(number);
        core::Show_Alert(run.dialogs, onRackShown ? SampleOnRackShown.arg(number, description)
                                                  : NoSampleWaiting.arg(number, run.session.Curr_TestGroup.trimmed()));
        return;
    }
    // A number that was found closes the form with iIndex -1, since the rack did not come from a
    // list row.
    sWorkOrder = number;
    bSampleFound = true;
    choose(description, -1);
}

bool Form_Search::waitsOnRackShown(const QString& number) const
{
    // The database answers a number it does not find with the rack shown: only the rack's own
    // positions tell whether the number waits there.
    const auto& positions = run.session.Curr_Rack->Pos();
    // A null position is skipped; a position matches when its trimmed sample description begins
    // with the number and its status is "READY".
    return std::any_of(positions.cbegin(), positions.cend(), [&number](const auto& position) {
        return position && position->Sample_Desc().trimmed().startsWith(number)
            && position->Status() == QLatin1String("READY");
    });
}

void Form_Search::lst_os_DblClick()
{
    const int row = lst_os->currentRow();
    if (row < 0)
        return;
    // iIndex is a qint16, so the row is narrowed to fit it.
    choose(lst_os->item(row)->text(), static_cast<qint16>(row));
}

void Form_Search::lbl_getRack_Click()
{
    lst_os_DblClick();
}

void Form_Search::lbl_Refresh_Click()
{
    const QListWidgetItem* selected = lst_os->currentItem();
    // Keeps the selected rack selected after the reload; a rack that has left the list falls back
    // to row 0.
    Fill_List(selected ? selected->text() : sPreset);
}

void Form_Search::lbl_exit_Click()
{
    // An exit answers no rack, whatever a search before it had set.
    sRack.clear();
    iIndex = -1;
    done(Rejected);
}

void Form_Search::Timer1_Timer()
{
    // The step runs once per opening; stopping again also covers a call that does not come from
    // the timeout.
    Timer1.stop();
    if (lst_os->count() == 0) {
        lbl_exit_Click();
        return;
    }
    // With a preset, the row Fill_List selected for it is chosen as it stands.
    if (sPreset.isEmpty()) {
        lst_os->setCurrentRow(0);
        // Once the rack on screen has a saved result the list starts again from its top.
        const int current = run.session.Rack_Saved ? -1 : rowOf(run.session.Curr_Rack->Rack_Desc());
        if (current >= 0 && sMode == Prev && current > 0)
            lst_os->setCurrentRow(current - 1);
        else if (current >= 0 && sMode == Next && current + 1 < lst_os->count())
            lst_os->setCurrentRow(current + 1);
    }
    lst_os_DblClick();
}

void Form_Search::choose(const QString& description, qint16 index)
{
    sRack = description;
    iIndex = index;
    iListCount = lst_os->count();
    // Looked up again rather than taken from index, so a rack found by work order still reports
    // its place in the list, or -1 when it is not in it.
    iListPlace = rowOf(description);
    done(Accepted);
}

void Form_Search::Form_Unload()
{
    Timer1.stop();
    run.session.AppState = savedState;
    // Closing counts as activity, stamped with the clock the services hold.
    run.session.LastActivity = run.clock.now();
}

void Form_Search::done(int result)
{
    // Every way out, including QDialog's reject on Escape, passes through done, so Form_Unload
    // always restores AppState.
    Form_Unload();
    QDialog::done(result);
}

void Form_Search::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A 3-pixel gold rim; the layout's 3-pixel margins keep the controls inside it.
    painter.fillRect(rect(), run.colours.clrWhite);
    painter.setPen(QPen(run.colours.clrGold, 3));
    // The pen is centred on the path, so insetting the rectangle keeps the whole 3-pixel line
    // inside the widget.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void Form_Search::showEvent(QShowEvent* event)
{
    // Sized first, so rect() already has the form's final size when it is centred.
    adjustSize();
    // Over the window it was opened from (the rack view), else the screen.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    const QRect area = owner && owner != this ? owner->geometry() : screen()->geometry();
    move(area.center() - rect().center());
    // Painted again now that the width is known, so the banner spans the whole form.
    paintBanner();
    QDialog::showEvent(event);
}

} // namespace ws::station
