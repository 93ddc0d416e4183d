/*
 * Answers the dialogs with nobody at the screen. Alerts are tidied and stored until take() returns
 * them all and empties the store. Each question gets 2, and the search and text prompts get empty
 * results.
 */
#include "overview/CollectedMessages.h"

namespace ws::overview {

void CollectedMessages::alert(const QString& sMessage, core::Verdict)
{
    // Windows line ends become single newlines and outer blanks are dropped, so that take()
    // separates messages by exactly one blank line.
    messages.append(QString(sMessage).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
}

int CollectedMessages::yesNo(const QString&, int, int, core::Verdict)
{
    return 2;
}

core::KeyInputResult CollectedMessages::keyInput(const QString&, bool)
{
    return {false, true, QString()};
}

QString CollectedMessages::weightRedo(const QString&)
{
    return QString();
}

QString CollectedMessages::tbnInstrument()
{
    return QString();
}

core::SearchResult CollectedMessages::search(const core::SearchRequest&)
{
    return {};
}

void CollectedMessages::leaveScreen()
{
}

QString CollectedMessages::take()
{
    const QString text = messages.join(QStringLiteral("\n\n"));
    messages.clear();
    return text;
}

} // namespace ws::overview
