#include "ui/DatabaseWaitPanel.h"

#include "ui/FormHelpers.h"
#include "ui/Palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ws::ui {

DatabaseWaitPanel::DatabaseWaitPanel(core::Session& session, const Palette& colours, int attempt, int attempts,
                                     QWidget* parent)
    : PanelDialog(session, colours, parent)
    , lbl_Wait(new QLabel(this))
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(mm(8), mm(8), mm(8), mm(8));
    layout->addWidget(lbl_Wait);
}

QString DatabaseWaitPanel::text(int attempt, int attempts)
{
    return QStringLiteral("waiting for the laboratory database (attempt %1 of %2)").arg(attempt).arg(attempts);
}

} // namespace ws::ui
