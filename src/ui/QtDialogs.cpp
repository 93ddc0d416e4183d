/*
 * Shows the core dialog calls to the operator as modal forms, or, once leaveScreen has been
 * called, answers them without any form. Each call builds its form over the active window, copies
 * the question into the form's fields, runs exec() until the form closes and returns what those
 * fields then hold. The search, re-weigh and TBN instrument choices go to the functions given to
 * setStationForms.
 */
#include "ui/QtDialogs.h"

#include "ui/Form_Alert.h"
#include "ui/Form_AlertYesNo.h"
#include "ui/Form_KeyInput.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>

namespace ws::ui {

namespace {

void toStandardError(const QString& message)
{
    // Works on a copy because message is const; dropping the carriage returns leaves the messages'
    // \r\n breaks as plain newlines on the stream.
    std::fprintf(stderr, "weighstation: %s\n", qPrintable(QString(message).remove(u'\r')));
    std::fflush(stderr);
}

} // namespace

QtDialogs::QtDialogs(core::Session& session, const Palette& colours, const platform::Clock& clock)
    : session(session)
    , colours(colours)
    , clock(clock)
{
}

void QtDialogs::alert(const QString& sMessage, core::Verdict verdict)
{
    if (screenLeft) {
        toStandardError(sMessage);
        return;
    }
    Form_Alert form(session, colours, QApplication::activeWindow());
    form.sMessage = sMessage;
    form.verdict = verdict;
    form.exec();
}

int QtDialogs::yesNo(const QString& sMessage, int iAlignment, int iFontSize, core::Verdict verdict)
{
    if (screenLeft) {
        toStandardError(sMessage);
        // With no screen left, the message goes to standard error and 2 is returned in place of a
        // form's answer.
        return 2;
    }
    Form_AlertYesNo form(session, colours, clock, QApplication::activeWindow());
    form.sMessage = sMessage;
    form.iAlignment = static_cast<qint16>(iAlignment);
    form.iFontSize = static_cast<qint16>(iFontSize);
    form.verdict = verdict;
    form.exec();
    return form.iResult;
}

core::KeyInputResult QtDialogs::keyInput(const QString& prompt, bool masked)
{
    if (screenLeft)
        return core::KeyInputResult{false, true, QString()};
    Form_KeyInput form(session, colours, QApplication::activeWindow());
    form.lbl_Desc->setText(prompt);
    form.setPasswordChar(masked ? QStringLiteral("*") : QString());
    form.exec();
    return core::KeyInputResult{form.bOK, form.bCancel, form.sInput};
}

QString QtDialogs::weightRedo(const QString& sSample)
{
    return stationForms.weightRedo && !screenLeft ? stationForms.weightRedo(sSample) : QString();
}

QString QtDialogs::tbnInstrument()
{
    return stationForms.tbnInstrument && !screenLeft ? stationForms.tbnInstrument() : QString();
}

core::SearchResult QtDialogs::search(const core::SearchRequest& request)
{
    return stationForms.search && !screenLeft ? stationForms.search(request) : core::SearchResult{};
}

} // namespace ws::ui
