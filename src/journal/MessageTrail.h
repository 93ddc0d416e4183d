#pragma once

#include "core/Dialogs.h"

#include <QStringList>

namespace ws::journal {

// The station's dialogs as they are, remembering the messages shown, so that a journal record
// can carry what the operator was told (a database's refusal, for one).
class MessageTrail : public core::Dialogs {
public:
    explicit MessageTrail(core::Dialogs& screen);

    // How many messages have been shown so far; a mark for shownSince().
    int shownCount() const { return dropped + int(shown.size()); }
    // The messages shown after a mark, one per line.
    QString shownSince(int mark) const;

    // While one lives, messages are remembered at once but shown only when it ends (or before a
    // question, keyboard or choice comes), so that what they say can be recorded before the
    // operator reads them.
    class Held {
    public:
        explicit Held(MessageTrail& trail);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        MessageTrail& trail;
        bool outer;
    };

    void alert(const QString& sMessage, core::Verdict verdict = core::Verdict::None) override;
    int yesNo(const QString& sMessage, int iAlignment = 0, int iFontSize = 0,
              core::Verdict verdict = core::Verdict::None) override;
    core::KeyInputResult keyInput(const QString& prompt, bool masked) override;
    QString weightRedo(const QString& sSample) override;
    QString tbnInstrument() override;
    core::SearchResult search(const core::SearchRequest& request) override;
    void leaveScreen() override;

private:
    static constexpr int Kept = 50;

    void remember(const QString& message);
    // Shows the messages held back, in order.
    void showHeld();

    core::Dialogs& screen;
    QStringList shown;
    int dropped = 0;
    bool holding = false;
    QList<std::pair<QString, core::Verdict>> held;
};

} // namespace ws::journal
