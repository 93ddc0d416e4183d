#include "station/MainForms.h"

#include <QLabel>

namespace ws::station {

QString Set_Header_Status(const MainForms& forms, const QVariant& text)
{
    QLabel* status = forms.Form_Header ? forms.Form_Header->findChild<QLabel*>(QStringLiteral("lbl_Status")) : nullptr;
    if (!status)
        return QString();
    const QString before = status->text();
    status->setText(text.isNull() ? QString() : text.toString().toLower());
    return before;
}

void Unload_Main_Forms(const MainForms& forms)
{
    // Read each pointer only when its turn comes: closing one form may already have removed another.
    for (const QPointer<QWidget>* form : {&forms.Form_Header, &forms.Form_Test, &forms.Form_Rack}) {
        if (*form && (*form)->close())
            (*form)->deleteLater();
    }
}

} // namespace ws::station
