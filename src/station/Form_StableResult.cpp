/*
 * Shows a non-modal panel while the balance settles for the current sample or standard: a balance
 * picture, the item, a waiting or fault message and the live reading. The scale's weight and fault
 * signals update the reading line, while a StableReadingWait started at each showing reports
 * through looked, which refreshes the message, and taken, which marks the weight handed over and
 * emits it as stableWeight. Cancelling or rejecting emits cancelled only while no weight has been
 * handed over, and any hiding stops the wait.
 */
#include "station/Form_StableResult.h"

#include "balance/ScaleObj.h"
#include "core/SampleTypes.h"
#include "core/Session.h"
#include "station/Services.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/TouchLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace ws::station {

namespace {

const QString SampleItem = QStringLiteral("Sample %1 in position %2");
const QString StandardItem = QStringLiteral("Standard %1");
const QString FirstWeighing = QStringLiteral("No weight is stored for it yet.");
const QString ReweighOf = QStringLiteral("Re-weigh: the weight %1 g stored before was removed.");
const QString ReweighUnknown = QStringLiteral("Re-weigh: the weight stored before was removed.");
const QString SilentText = QStringLiteral(
    "The balance is not sending readings. Check that it is switched on and connected, or press "
    "Cancel.");

// A balance seen from the front: pan, column and a base whose display names the station.
QPixmap balancePicture(int width, const ui::Palette& colours, const QString& station)
{
    // Everything is drawn in twentieths of the width: at 200 pixels a unit is 10, the picture is
    // 150 high and the base spans y 70 to 140.
    const int height = width * 3 / 4;
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = width / 20.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.clrGold);
    painter.drawRoundedRect(QRectF(unit * 3, unit * 2, unit * 14, unit * 1.2), unit * 0.5, unit * 0.5);
    painter.drawRect(QRectF(unit * 9.3, unit * 3.2, unit * 1.4, unit * 4));
    painter.drawRoundedRect(QRectF(unit, unit * 7, unit * 18, unit * 7), unit, unit);
    const QRectF display(unit * 4, unit * 8.5, unit * 12, unit * 4);
    painter.setBrush(colours.clrMidnight);
    painter.drawRoundedRect(display, unit * 0.5, unit * 0.5);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(int(unit * 2.5));
    painter.setFont(font);
    painter.setPen(colours.clrGold);
    painter.drawText(display, Qt::AlignCenter, station);
    return picture;
}

} // namespace

const QString Form_StableResult::WaitText = QStringLiteral("Waiting for a stable weight\u2026");

Form_StableResult::Form_StableResult(Services& services, balance::ScaleObj& scale,
                                     std::function<QString()> stationCode, QWidget* owner)
    : PanelDialog(services.session, services.colours, owner)
    , scale(&scale)
    , stationCode(std::move(stationCode))
    , wait(scale)
    , img_Scale(new QLabel(this))
    , img_PQM(new QLabel(this))
    , lbl_Item(new QLabel(this))
    , lbl_Wait(new QLabel(this))
    , lbl_Reading(new QLabel(this))
    , cmd_Cancel(makeButton(QStringLiteral("cmd_Cancel"), QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("Form_StableResult"));
    // The weighing form stays on screen and keeps showing the live weight behind this window.
    setModal(false);
    img_Scale->setObjectName(QStringLiteral("img_Scale"));
    img_Scale->setAlignment(Qt::AlignTop);
    img_PQM->setAlignment(Qt::AlignTop);
    img_PQM->setObjectName(QStringLiteral("img_PQM"));
    lbl_Item->setObjectName(QStringLiteral("lbl_Item"));
    lbl_Wait->setObjectName(QStringLiteral("lbl_Wait"));
    lbl_Reading->setObjectName(QStringLiteral("lbl_Reading"));

    img_Scale->setPixmap(balancePicture(mm(40), colours, QStringLiteral("SCALE")));
    img_PQM->setPixmap(balancePicture(mm(40), colours, QStringLiteral("PQM")));
    lbl_Item->setWordWrap(true);
    lbl_Item->setFixedWidth(mm(90));
    ui::Set_Font(lbl_Item, QString(), QStringLiteral("Arial"), colours.points(16), true, colours.clrGold);
    // Room for the longest item text, so that the sample and its earlier weight are read whole.
    const QString longestItem = SampleItem.arg(QStringLiteral("00000000")).arg(99) + QLatin1Char('\n')
        + ReweighOf.arg(QStringLiteral("000.00"));
    lbl_Item->setMinimumHeight(
        lbl_Item->fontMetrics().boundingRect(QRect(0, 0, mm(90), 0), Qt::TextWordWrap, longestItem).height());
    lbl_Wait->setWordWrap(true);
    lbl_Wait->setFixedWidth(mm(90));
    ui::Set_Font(lbl_Wait, WaitText, QStringLiteral("Arial"), colours.points(16), true, colours.clrWhite);
    // Room for the longer of the two texts, so the window keeps its size when they change.
    lbl_Wait->setMinimumHeight(lbl_Wait->fontMetrics()
                                   .boundingRect(QRect(0, 0, mm(90), 0), Qt::TextWordWrap, SilentText)
                                   .height());
    ui::Set_Font(lbl_Reading, QString(), QStringLiteral("Eurostile"), colours.points(26), true, colours.clrGold);
    // A line of the font, whichever font stands in for Eurostile.
    lbl_Reading->setMinimumHeight(std::max(mm(12), ui::textHeight(lbl_Reading->font(), QStringLiteral("0 g"))));

    auto* text = new QVBoxLayout;
    text->setSpacing(mm(3));
    text->addWidget(lbl_Item);
    text->addWidget(lbl_Wait);
    text->addWidget(lbl_Reading);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(mm(6));
    // One place for the two pictures, so the window keeps its size whichever is shown.
    pictures = new QStackedLayout;
    pictures->addWidget(img_Scale);
    pictures->addWidget(img_PQM);
    middle->addLayout(pictures);
    middle->addLayout(text);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(mm(8), mm(8), mm(8), mm(6));
    layout->setSpacing(mm(5));
    layout->addLayout(middle);
    layout->addWidget(cmd_Cancel, 0, Qt::AlignHCenter);

    connect(cmd_Cancel, &ui::TouchLabel::clicked, this, &Form_StableResult::cmd_Cancel_Click);
    connect(&scale, &balance::ScaleObj::WeightOnChange, this, &Form_StableResult::showReading);
    connect(&scale, &balance::ScaleObj::FaultOnChange, this, &Form_StableResult::showReading);
    connect(&wait, &weighing::StableReadingWait::looked, this, &Form_StableResult::showState);
    // handedOver is set before the emit, so a reject that follows, even from a receiver, does not
    // also emit cancelled.
    connect(&wait, &weighing::StableReadingWait::taken, this, [this](const QString& weight) {
        handedOver = true;
        emit stableWeight(weight);
    });
}

QString Form_StableResult::itemText() const
{
    // A standard shows only its ID; a sample without a position (index below 0) shows nothing.
    if (session.Curr_SampleType == core::SampleType::Standard)
        return StandardItem.arg(session.Curr_SampleId.trimmed());
    if (session.Curr_PosIndex < 0)
        return QString();
    // No removed weight means a first weighing; an empty one means a re-weigh of an unknown
    // weight; otherwise the stored weight is named.
    const QString earlier = !removedWeight ? FirstWeighing
        : removedWeight->isEmpty()        ? ReweighUnknown
                                          : ReweighOf.arg(*removedWeight);
    // The position is shown from 1: index 0 reads "position 1".
    return SampleItem.arg(session.Curr_SampleId.trimmed()).arg(session.Curr_PosIndex + 1) + QLatin1Char('\n') + earlier;
}

void Form_StableResult::Form_Load()
{
    // Cleared at every loading, so a reused window can again report cancelled.
    handedOver = false;
    // An empty stationCode function counts as not PQM and shows the scale picture.
    const bool pqm = stationCode && stationCode() == QLatin1String("PQM");
    pictures->setCurrentWidget(pqm ? img_PQM : img_Scale);
    lbl_Wait->setText(WaitText);
    lbl_Item->setText(itemText());
    // Shows the current weight at once, so the line is not blank until the next change.
    showReading(scale ? scale->Weight() : QString());
    // Only a reading that arrives from now on is this item's weight.
    wait.start();
    // Looks once straight away, so the message reflects the wait's state from the first frame.
    Timer1_Timer();
}

void Form_StableResult::Timer1_Timer()
{
    wait.look();
}

void Form_StableResult::cmd_Cancel_Click()
{
    reject();
}

void Form_StableResult::reject()
{
    // Decided before handedOver is set, so only the first reject without a handed-over weight
    // emits cancelled.
    const bool cancelling = !handedOver;
    handedOver = true;
    // Stopped before closing, so the wait can hand over no weight after Cancel.
    wait.stop();
    PanelDialog::reject();
    // Last: a receiver may delete this window.
    if (cancelling)
        emit cancelled();
}

void Form_StableResult::showState()
{
    // The last reading of a balance that has gone quiet is not this sample's weight.
    if (wait.isSilent()) {
        lbl_Wait->setText(SilentText);
        lbl_Reading->clear();
        return;
    }
    // With no fault message the waiting text returns, replacing a fault shown earlier.
    const QString fault = scale->Reading_Fault_Message();
    lbl_Wait->setText(fault.isEmpty() ? WaitText : fault);
}

void Form_StableResult::showReading(const QString& weight)
{
    // A fault takes the reading line instead of the weight passed in; FaultOnChange arrives here
    // too, so the line changes as soon as the fault does.
    if (scale && !scale->Reading_Fault().isEmpty()) {
        lbl_Reading->setText(scale->Reading_Fault());
        return;
    }
    const QString value = weight.trimmed();
    // " g" is added only to a weight that is not blank.
    lbl_Reading->setText(value.isEmpty() ? QString() : value + QStringLiteral(" g"));
}

void Form_StableResult::showEvent(QShowEvent* event)
{
    // Loading on each showing resets the item, the picture and the wait for the window's next use.
    Form_Load();
    PanelDialog::showEvent(event);
}

void Form_StableResult::changeEvent(QEvent* event)
{
    PanelDialog::changeEvent(event);
    // Disabling the owner reaches its child windows too; only an explicit disable holds here.
    if (event->type() == QEvent::EnabledChange && !isEnabled()
        && !testAttribute(Qt::WA_ForceDisabled))
        setEnabled(true);
}

void Form_StableResult::hideEvent(QHideEvent* event)
{
    // Any hiding stops the wait, not only a reject, so a hidden window hands over no weight.
    wait.stop();
    PanelDialog::hideEvent(event);
}

} // namespace ws::station
