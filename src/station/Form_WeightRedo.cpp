/*
 * A modal dialog that asks what to do with a sample that already has a weight. Choose builds it
 * over the active window, puts the sample's text in sSample, runs it with exec and returns sAction
 * once it closes. Showing the dialog calls Form_Load, which clears sAction and fills the sample
 * label, so sSample has to be set before exec. Append and Re-weigh go through choose, which stores
 * "APPEND" or "REWEIGH" and accepts. Cancel and the close button reject without setting anything,
 * so the answer stays "". Alt+Y, Alt+N and Alt+O do the same as the three buttons.
 */
#include "station/Form_WeightRedo.h"

#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/TouchLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ws::station {

namespace {

// A round arrow: the sample goes round the balance once more.
QPixmap redoPicture(int side, const QColor& colour)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = side / 10.0;
    painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree. With side 100 the pen is 10 and the ring is inset
    // by 15, which keeps the round caps inside the picture. The arc starts at 100° and sweeps 290°
    // counter-clockwise to 30°, which leaves a 70° gap at the upper right.
    const QRectF ring(pen * 1.5, pen * 1.5, side - pen * 3, side - pen * 3);
    painter.drawArc(ring, 100 * 16, 290 * 16);
    // The arrow head at the open end of the ring, pointing clockwise.
    const QPointF tip(ring.center().x() + pen * 0.4, ring.top());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({tip + QPointF(pen * 1.6, 0), tip + QPointF(-pen * 0.6, -pen * 1.6),
                                   tip + QPointF(-pen * 0.6, pen * 1.6)}));
    return picture;
}

} // namespace

Form_WeightRedo::Form_WeightRedo(core::Session& session, const ui::Palette& colours, QWidget* parent)
    : ui::PanelDialog(session, colours, parent)
    , img_redoWeight(new QLabel(this))
    , lbl_Sample(new QLabel(this))
    , lbl_Message(new QLabel(this))
    , lbl_Append(makeButton(QStringLiteral("lbl_Append"), QStringLiteral("Append")))
    , lbl_ReWeigh(makeButton(QStringLiteral("lbl_ReWeigh"), QStringLiteral("Re-weigh")))
    , lbl_Cancel(makeButton(QStringLiteral("lbl_Cancel"), QStringLiteral("Cancel")))
    , lbl_Exit(makeCloseButton(QStringLiteral("lbl_Exit")))
{
    setObjectName(QStringLiteral("Form_WeightRedo"));
    img_redoWeight->setObjectName(QStringLiteral("img_redoWeight"));
    // The picture is drawn at 22 mm square, from the same mm scale as the rest of the layout.
    img_redoWeight->setPixmap(redoPicture(mm(22), colours.clrGold));
    lbl_Sample->setObjectName(QStringLiteral("lbl_Sample"));
    lbl_Sample->setWordWrap(true);
    ui::Set_Font(lbl_Sample, QString(), QStringLiteral("Arial"), colours.points(16), true, colours.clrGold);
    lbl_Message->setObjectName(QStringLiteral("lbl_Message"));
    lbl_Message->setWordWrap(true);
    lbl_Message->setFixedWidth(mm(110));
    ui::Set_Font(lbl_Message,
             QStringLiteral("This sample already has a weight.\n\n"
                            "Append: weigh it again and keep the previous result on show.\n"
                            "Re-weigh: clear the previous result and weigh it again."),
             QStringLiteral("Arial"), colours.points(14), true, colours.clrWhite);
    for (ui::TouchLabel* choice : {lbl_Append, lbl_ReWeigh, lbl_Cancel})
        choice->setMinimumWidth(mm(36));

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(lbl_Exit);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(mm(6));
    middle->addWidget(img_redoWeight, 0, Qt::AlignTop);
    middle->addWidget(lbl_Message);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(mm(8));
    choices->addStretch();
    choices->addWidget(lbl_Append);
    choices->addWidget(lbl_ReWeigh);
    choices->addWidget(lbl_Cancel);
    choices->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(mm(8), mm(3), mm(3), mm(6));
    layout->setSpacing(mm(5));
    layout->addLayout(top);
    layout->addWidget(lbl_Sample);
    layout->addLayout(middle);
    layout->addLayout(choices);

    connect(lbl_Append, &ui::TouchLabel::clicked, this, &Form_WeightRedo::lbl_Append_Click);
    connect(lbl_ReWeigh, &ui::TouchLabel::clicked, this, &Form_WeightRedo::lbl_ReWeigh_Click);
    connect(lbl_Cancel, &ui::TouchLabel::clicked, this, &Form_WeightRedo::lbl_Cancel_Click);
    connect(lbl_Exit, &ui::TouchLabel::clicked, this, &Form_WeightRedo::lbl_Exit_Click);
}

QString Form_WeightRedo::Choose(core::Session& session, const ui::Palette& colours, const QString& sample)
{
    // The dialog is a local on the stack. sAction is copied out before it is destroyed, so no
    // dialog outlives the call.
    Form_WeightRedo form(session, colours, QApplication::activeWindow());
    form.sSample = sample;
    form.exec();
    return form.sAction;
}

void Form_WeightRedo::Form_Load()
{
    sAction.clear();
    lbl_Sample->setText(sSample);
    // The sample line is hidden when no sample text was given, so the layout does not keep an
    // empty row.
    lbl_Sample->setVisible(!sSample.isEmpty());
}

void Form_WeightRedo::lbl_Append_Click()
{
    choose(QStringLiteral("APPEND"));
}

void Form_WeightRedo::lbl_ReWeigh_Click()
{
    choose(QStringLiteral("REWEIGH"));
}

void Form_WeightRedo::lbl_Cancel_Click()
{
    // Cancel and the close button both reject without touching sAction. Form_Load already cleared
    // it, so the caller gets "".
    done(Rejected);
}

void Form_WeightRedo::lbl_Exit_Click()
{
    done(Rejected);
}

void Form_WeightRedo::choose(const QString& action)
{
    sAction = action;
    // sAction is set before done, so exec has already seen the answer when it returns.
    done(Accepted);
}

void Form_WeightRedo::showEvent(QShowEvent* event)
{
    // Form_Load runs on each show, before the base class shows the panel. This resets the answer
    // and the sample text every time the dialog is reused.
    Form_Load();
    ui::PanelDialog::showEvent(event);
}

void Form_WeightRedo::keyPressEvent(QKeyEvent* event)
{
    // Keypad is masked out, so only Alt on its own (with or without keypad) triggers the
    // shortcuts. Alt with Shift or Ctrl, or no Alt at all, goes to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return ui::PanelDialog::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Y:
        return lbl_Append_Click();
    case Qt::Key_N:
        return lbl_ReWeigh_Click();
    case Qt::Key_O:
        return lbl_Cancel_Click();
    default:
        return ui::PanelDialog::keyPressEvent(event);
    }
}

} // namespace ws::station
