#pragma once

#include <QString>

#include <array>

namespace ws::journal { class JournalRecord; }

namespace ws::station {

struct Services;

// The station's events as records of the weighing journal, each with the instrument, the
// operator and the work in hand (test group, rack, position, sample, run, batch).
class JournalEvents {
public:
    static inline const QString Saved = QStringLiteral("saved");
    static inline const QString Refused = QStringLiteral("refused");
    static inline const QString Cancelled = QStringLiteral("cancelled");
    // The write got no answer: the weight may or may not be stored.
    static inline const QString Unknown = QStringLiteral("unknown");
    // The result row holds the weight, the sample's tracking row may not.
    static inline const QString HalfDone = QStringLiteral("half-done");

    // What a weighing is about, taken from the selection when it starts, so that its record says
    // it however the selection changes before the outcome is known.
    struct Work {
        QString testGroup;
        QString rack;
        QString position;
        QString sample;
        QString sampleType;
        QString run;
        QString batch;
        QString batchId;
        QString batchPosition;
    };

    explicit JournalEvents(Services& run);

    Work work() const;
    // A weighing ended: Saved, Refused (message says why), Cancelled, Unknown or HalfDone. reading
    // is the balance's weight text and line the balance line it came from; previous a weight stored
    // for the sample before that this weighing replaced ("" when none).
    void weighing(const Work& work, const QString& outcome, const QString& reading, const QString& line,
                  const QString& message = QString(), const QString& previous = QString()) const;
    // The same about the selection as it stands.
    void weighing(const QString& outcome, const QString& reading, const QString& line,
                  const QString& message = QString()) const;
    // One standard of a verification captured: index 0, 1, 2 for 2 g, 10 g, 100 g.
    void verificationStep(int index, const QString& tolerance, const QString& reading, const QString& line,
                          const QString& result) const;
    // A verification evaluated; recorded is "yes", "no" (a failed check is not) or "failed".
    void verification(const QString& result, const QString& recorded, const std::array<QString, 3>& tolerances,
                      const std::array<QString, 3>& readings, const std::array<QString, 3>& results) const;
    // Any other event (login, sleep, rack taken, balance silent, ...), with a detail if any.
    void event(const QString& name, const QString& detail = QString()) const;

    // The journal's dialogs mark: messages shown after it go with a refused weighing.
    int messageMark() const;
    QString messagesSince(int mark) const;

private:
    journal::JournalRecord entry(const QString& event) const;

    Services& run;
};

} // namespace ws::station
