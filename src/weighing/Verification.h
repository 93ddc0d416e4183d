#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace ws::core { class Dialogs; struct Session; }

namespace ws::weighing {

class VerificationRecord;

// The daily balance verification: four steps lead the operator through an empty pan and the
// 2 g, 10 g and 100 g standards; a stable reading of each is checked against the tolerances of
// "Software.ini" (section "weight tolerance"). A passed check is recorded; a failed one never is
// and may be run again. Its questions and messages go through the dialogs; what it found is
// signalled as it is found.
class Verification : public QObject {
    Q_OBJECT
public:
    static constexpr int Weights = 3;
    static constexpr int Steps = 4;
    static const QString Pass;
    static const QString Fail;

    // What a move leaves to do.
    enum class Move { None, Stepped, Evaluate };
    // How an evaluation ended.
    enum class Outcome { Passed, NotRecorded, Rerun, Left };

    Verification(core::Session& session, core::Dialogs& dialogs, VerificationRecord& record,
                 QObject* parent = nullptr);

    // Step 0 with the tolerances read afresh from "Software.ini" in programFolder.
    void start(const QString& programFolder);
    bool tolerancesValid() const { return valid; }
    // The question asked while a tolerance is missing or not a number; true to read them again.
    bool askForTolerances();

    qint16 step() const { return current; }
    // The instruction of a step: its step line, an empty line and what to do.
    static QString stepText(int step);
    // Grams of the standard weight of a step: 0, 2, 10 or 100.
    static int nominal(int step);
    // The name of a weight ("2g", "10g", "100g") and what is known of it.
    static QString name(int index);
    using PerWeight = std::array<QString, Weights>;
    const PerWeight& tolerances() const { return toleranceTexts; }
    const PerWeight& measured() const { return readings; }
    const PerWeight& results() const { return verdicts; }

    // Index 1 goes forward, 0 back. The weight whose reading a move needs first (forward from a
    // standard's step), or -1.
    int captureBefore(int Index) const;
    // The reading captured for a weight, checked against its tolerance.
    void takeReading(int index, const QString& weight, const QString& line);
    Move move(int Index);
    // PASS or FAIL of all three weights: a pass is recorded for the instrument, a failure asks
    // whether to run the check again (and then starts it again at step 0).
    Outcome Evaluate(const QString& instrumentId);
    QString Result_Text() const;

    // PASS when nominal - tolerance <= weight <= nominal + tolerance, both limits included;
    // FAIL otherwise, and for a tolerance or weight that is not a number.
    static QString check(int nominal, const QString& tolerance, const QString& weight);
    // A decimal number with an optional sign, blanks around it allowed.
    static std::optional<double> numberOf(const QString& text);

signals:
    void stepChanged();
    // A weight was taken and checked; line is the balance's line it came from.
    void weightChecked(int index, const QString& line);
    // The overall result and whether it was recorded ("yes", "failed" or "no").
    void evaluated(const QString& overall, const QString& recorded);

private:
    void rerun();

    core::Session& session;
    core::Dialogs& dialogs;
    VerificationRecord& record;
    qint16 current = 0;
    PerWeight toleranceTexts;
    bool valid = false;
    PerWeight readings;
    PerWeight verdicts;
};

} // namespace ws::weighing
