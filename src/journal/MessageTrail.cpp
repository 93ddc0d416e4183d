#include "journal/MessageTrail.h"

namespace ws::journal {

MessageTrail::MessageTrail(core::Dialogs& screen)
    : screen(screen)
{
}

QString MessageTrail::shownSince(int mark) const
{
    const int first = qMax(0, mark - dropped);
    return shown.mid(first).join(QLatin1Char('\n'));
}

void MessageTrail::remember(const QString& message)
{
    shown.append(message);
    // Only the last few are ever asked for.
    if (shown.size() > Kept) {
        shown.removeFirst();
        ++dropped;
    }
}

void MessageTrail::alert(const QString& sMessage, core::Verdict verdict)
{
    remember(sMessage);
    screen.alert(sMessage, verdict);
}

int MessageTrail::yesNo(const QString& sMessage, int iAlignment, int iFontSize, core::Verdict verdict)
{
    remember(sMessage);
    return screen.yesNo(sMessage, iAlignment, iFontSize, verdict);
}

core::KeyInputResult MessageTrail::keyInput(const QString& prompt, bool masked)
{
    return screen.keyInput(prompt, masked);
}

QString MessageTrail::weightRedo(const QString& sSample)
{
    return screen.weightRedo(sSample);
}

QString MessageTrail::tbnInstrument()
{
    return screen.tbnInstrument();
}

core::SearchResult MessageTrail::search(const core::SearchRequest& request)
{
    return screen.search(request);
}

void MessageTrail::leaveScreen()
{
    screen.leaveScreen();
}

} // namespace ws::journal
