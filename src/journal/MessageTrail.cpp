/*
 * Passes every dialog call to the wrapped screen, remembering the texts of alert and yesNo and,
 * while a Held lives, queuing alerts until the outermost Held ends or another dialog opens.
 */
#include "journal/MessageTrail.h"

#include <utility>

namespace ws::journal {

MessageTrail::MessageTrail(core::Dialogs& screen)
    : screen(screen)
{
}

QString MessageTrail::shownSince(int mark) const
{
    // A mark is an absolute count while shown keeps only the last Kept, so it is shifted by
    // dropped and clamped: with 60 shown, dropped 10 and mark 55, the last 5 are returned; mark 5
    // returns all 50 kept.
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

// Only the Held that finds holding false is outer; nested ones leave the flag set and do nothing
// when they end.
MessageTrail::Held::Held(MessageTrail& trail)
    : trail(trail)
    , outer(!std::exchange(trail.holding, true))
{
}

MessageTrail::Held::~Held()
{
    if (!outer)
        return;
    trail.holding = false;
    trail.showHeld();
}

void MessageTrail::showHeld()
{
    // A message may be shown while another is still up; each is taken off the list first.
    while (!held.isEmpty()) {
        const auto [message, verdict] = held.takeFirst();
        screen.alert(message, verdict);
    }
}

void MessageTrail::alert(const QString& sMessage, core::Verdict verdict)
{
    remember(sMessage);
    if (holding)
        held.append({sMessage, verdict});
    else
        screen.alert(sMessage, verdict);
}

int MessageTrail::yesNo(const QString& sMessage, int iAlignment, int iFontSize, core::Verdict verdict)
{
    remember(sMessage);
    showHeld();
    return screen.yesNo(sMessage, iAlignment, iFontSize, verdict);
}

core::KeyInputResult MessageTrail::keyInput(const QString& prompt, bool masked)
{
    showHeld();
    return screen.keyInput(prompt, masked);
}

QString MessageTrail::weightRedo(const QString& sSample)
{
    showHeld();
    return screen.weightRedo(sSample);
}

QString MessageTrail::tbnInstrument()
{
    showHeld();
    return screen.tbnInstrument();
}

core::SearchResult MessageTrail::search(const core::SearchRequest& request)
{
    showHeld();
    return screen.search(request);
}

void MessageTrail::leaveScreen()
{
    screen.leaveScreen();
}

} // namespace ws::journal
