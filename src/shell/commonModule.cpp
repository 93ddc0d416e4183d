#include "shell/commonModule.h"

#include "shell/SqlText.h"

namespace ws::shell {

QString SQL_Quote(const QVariant& value, const QVariant& defaultValue)
{
    const QString trimmed = value.isNull() ? QString() : value.toString().trimmed();
    if (trimmed.isEmpty())
        return defaultValue.toString();
    return QLatin1Char('\'') + quoteDoubled(trimmed) + QLatin1String("' ");
}

void Show_Alert(Dialogs& dialogs, const QVariant& message)
{
    if (message.isNull() || message.toString().trimmed().isEmpty())
        return;
    dialogs.alert(message.toString());
}

void Clear_Selection(Session& session)
{
    session.Curr_TestGroup.clear();
    session.Curr_BatchId = QVariant();
    session.Curr_BatchName = QString();
    session.Curr_BatchPos = QString();
    session.Sel_SampleId.clear();
    session.Curr_SampleType.clear();
    session.Curr_SampleId.clear();
    session.Curr_Instrument.clear();
    session.TBN_Instrument.clear();
    session.Curr_Weight = QVariant();
    session.Batch_AllWeighed = false;
}

void Init_Colours(Session& session)
{
    session.clrSlate = QColor(74, 80, 85);
    session.clrNavy = QColor(0, 73, 127);
    session.clrSlate2 = QColor(74, 80, 85);
    session.clrMidnight = QColor(23, 49, 74);
    session.clrSteel = QColor(87, 99, 110);
    session.clrSteel2 = QColor(91, 101, 110);
    session.clrDusk = QColor(44, 61, 77);
    session.clrGold = QColor(233, 176, 25);
    session.clrWhite = QColor(255, 255, 255);
    session.clrSky = QColor(130, 190, 247);
}

} // namespace ws::shell
