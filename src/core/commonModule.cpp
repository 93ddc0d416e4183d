/*
 * Shared helpers for building statement literals, showing alerts and resetting the current
 * selection in the session.
 */
#include "core/commonModule.h"

#include "core/SqlText.h"

namespace ws::core {

QString SQL_Quote(const QVariant& value, const QVariant& defaultValue)
{
    // A null or all-blank value yields the default as text. For example, (" O'Hara ", "NULL")
    // gives "'O''Hara' ", ending with a space.
    const QString trimmed = value.isNull() ? QString() : trimBlanks(value.toString());
    if (trimmed.isEmpty())
        return defaultValue.toString();
    return QLatin1Char('\'') + quoteDoubled(trimmed) + QLatin1String("' ");
}

void Show_Alert(Dialogs& dialogs, const QVariant& message)
{
    // A blank or null message shows nothing, so no empty alert reaches the operator.
    if (message.isNull() || trimBlanks(message.toString()).isEmpty())
        return;
    dialogs.alert(message.toString());
}

void Clear_Selection(Session& session)
{
    session.Curr_TestGroup.clear();
    // The batch id becomes null, while the batch name and position become non-null empty strings.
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

} // namespace ws::core
