/*
 * Builds the wait panel: a centred, wrapped message naming the attempt, with a Cancel button under
 * it in a column with millimetre margins and spacing. The cancel callback is kept and run at most
 * once, from cmd_Cancel_Click, which also hides the button and replaces the message with
 * CancellingText.
 */
#include "ui/DatabaseWaitPanel.h"

#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/TouchLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ws::ui {

const QString DatabaseWaitPanel::CancellingText =
    QStringLiteral("Cancelling: waiting for the laboratory database to stop the request");

DatabaseWaitPanel::DatabaseWaitPanel(core::Session& session, const Palette& colours, int attempt, int attempts,
                                     std::function<void()> cancel, QWidget* parent)
    : PanelDialog(session, colours, parent)
    , lbl_Wait(new QLabel(this))
    , cmd_Cancel(makeButton(QStringLiteral("cmd_Cancel"), QStringLiteral("Cancel")))
    , cancel(std::move(cancel))
{
    setObjectName(QStringLiteral("DatabaseWaitPanel"));
    lbl_Wait->setObjectName(QStringLiteral("lbl_Wait"));
    lbl_Wait->setWordWrap(true);
    lbl_Wait->setAlignment(Qt::AlignCenter);
    lbl_Wait->setMinimumHeight(mm(20));
    lbl_Wait->setFixedWidth(mm(180));
    const QString message = text(attempt, attempts);
    lbl_Wait->setText(message);
    Set_Font(lbl_Wait, message, QStringLiteral("Arial"), colours.points(14), true, colours.clrWhite);
    // The first attempt may still answer in time; after it, waiting on is the operator's choice.
    cmd_Cancel->setVisible(attempt > 1 && this->cancel);
    connect(cmd_Cancel, &TouchLabel::clicked, this, &DatabaseWaitPanel::cmd_Cancel_Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(mm(8), mm(8), mm(8), mm(8));
    layout->setSpacing(mm(5));
    layout->addWidget(lbl_Wait);
    layout->addWidget(cmd_Cancel, 0, Qt::AlignHCenter);
}

QString DatabaseWaitPanel::text(int attempt, int attempts)
{
    // text(2, 3), for example, reads "waiting for the laboratory database (attempt 2 of 3)".
    return QStringLiteral("waiting for the laboratory database (attempt %1 of %2)").arg(attempt).arg(attempts);
}

void DatabaseWaitPanel::cmd_Cancel_Click()
{
    // A second click, or a direct call while the stop is pending, is ignored, so the callback runs
    // only once per panel.
    if (cancelRequested)
        return;
    cancelRequested = true;
    cmd_Cancel->hide();
    lbl_Wait->setText(CancellingText);
    // The text is changed before the callback runs, so the panel already says it is cancelling
    // while the callback does its work.
    cancel();
}

} // namespace ws::ui
