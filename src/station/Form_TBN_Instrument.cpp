/*
 * Asks which TBN titrator runs the batch. It shows one button per titrator from the catalogue,
 * plus Cancel, and each button carries its instrument code as a "tag" property. A click stores
 * that tag in sInstrument, unless it is Cancel, and closes the dialog. Choose runs the dialog
 * modally over the active window and returns sInstrument, which Form_Load clears on each show, so
 * a cancelled or abandoned choice returns an empty string.
 */
#include "station/Form_TBN_Instrument.h"

#include "instruments/Catalogue.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/TouchLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ws::station {

namespace {

// The tag on the Cancel button, which cmd_Instrument_Click tells apart from a titrator code.
const QString Cancelled = QStringLiteral("EXIT");

struct Choice {
    QString caption;
    QString tag;
};

// The titrators, each under its maker's name, then Cancel.
QList<Choice> choices()
{
    // Catalogue order gives the button order, and Cancel is always the last entry.
    QList<Choice> all;
    for (const instruments::Instrument* titrator : instruments::Catalogue::tbnTitrators())
        all.append({titrator->chooserCaption, titrator->code});
    all.append({QStringLiteral("Cancel"), Cancelled});
    return all;
}

} // namespace

Form_TBN_Instrument::Form_TBN_Instrument(core::Session& session, const ui::Palette& colours, QWidget* parent)
    : ui::PanelDialog(session, colours, parent)
    , lbl_Message(new QLabel(this))
{
    setObjectName(QStringLiteral("Form_TBN_Instrument"));
    lbl_Message->setObjectName(QStringLiteral("lbl_Message"));
    lbl_Message->setAlignment(Qt::AlignCenter);
    ui::Set_Font(lbl_Message, QStringLiteral("Which TBN titrator runs the batch?"), QStringLiteral("Verdana"), colours.points(16), true,
             colours.clrWhite);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(mm(8));
    const QList<Choice> offered = choices();
    // One button per slot of cmd_Instrument. offered[i] is read for each slot, so choices() must
    // give at least that many entries.
    for (int i = 0; i < int(cmd_Instrument.size()); ++i) {
        ui::TouchLabel* button = makeButton(QStringLiteral("cmd_Instrument(%1)").arg(i), offered[i].caption);
        // The click handler reads the choice back from this property rather than from the caption.
        button->setProperty("tag", offered[i].tag);
        button->setMinimumSize(mm(40), mm(18));
        QFont font = button->font();
        font.setFamily(QStringLiteral("Verdana"));
        button->setFont(font);
        connect(button, &ui::TouchLabel::clicked, this, [this, i] { cmd_Instrument_Click(i); });
        buttons->addWidget(button);
        cmd_Instrument[i] = button;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(mm(8), mm(6), mm(8), mm(8));
    layout->setSpacing(mm(6));
    layout->addWidget(lbl_Message);
    layout->addLayout(buttons);
}

QString Form_TBN_Instrument::Choose(core::Session& session, const ui::Palette& colours)
{
    Form_TBN_Instrument form(session, colours, QApplication::activeWindow());
    form.exec();
    return form.sInstrument;
}

void Form_TBN_Instrument::Form_Load()
{
    sInstrument.clear();
}

void Form_TBN_Instrument::cmd_Instrument_Click(int Index)
{
    const QString tag = cmd_Instrument[Index]->property("tag").toString();
    if (tag != Cancelled)
        sInstrument = tag;
    // Cancel leaves sInstrument as Form_Load cleared it and closes with Rejected. A titrator
    // closes with Accepted.
    done(tag == Cancelled ? Rejected : Accepted);
}

void Form_TBN_Instrument::showEvent(QShowEvent* event)
{
    // Clearing on each show means an earlier answer never survives into a new question.
    Form_Load();
    ui::PanelDialog::showEvent(event);
}

} // namespace ws::station
