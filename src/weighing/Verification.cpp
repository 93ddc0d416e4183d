/*
 * Runs the step sequence of the balance check. start reads the three tolerances, captureBefore and
 * takeReading file one reading per standard weight, move walks the step counter, and Evaluate
 * turns the three verdicts into a recorded pass or a question about running again. Readings and
 * verdicts are indexed by weight (0 to 2), while steps run from 0 to 3 with step 0 as the empty
 * pan, so weight i belongs to step i + 1. A dialog answer other than No counts as yes.
 */
#include "weighing/Verification.h"

#include "core/Dialogs.h"
#include "core/Session.h"
#include "platform/IniFile.h"
#include "weighing/VerificationRecord.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ws::weighing {

namespace {

const QString LineBreaks = QStringLiteral("\r\n\r\n");
const QString Names[] = {QStringLiteral("2g"), QStringLiteral("10g"), QStringLiteral("100g")};
// Indexed by step, not by weight: entry 0 is the empty pan, so the weight at index i is checked
// against Nominal[i + 1].
const int Nominal[] = {0, 2, 10, 100};
const QString StepLines[] = {QStringLiteral("Step 1:"), QStringLiteral("Step 2:"), QStringLiteral("Step 3:"),
                             QStringLiteral("Step 4:")};
const QString Instructions[] = {QStringLiteral("Remove all items from the scale then click the next button"),
                                QStringLiteral("Place the 2g weight then click the next button"),
                                QStringLiteral("Place the 10g weight then click the next button"),
                                QStringLiteral("Place the 100g weight then click the next button")};
const QString PassMessage =
    QStringLiteral("PASS") + LineBreaks
    + QStringLiteral("The scale accuracy test was successful.  The scale software is now accessible");
const QString NotRecorded =
    QStringLiteral("The scale accuracy test passed, but it could not be recorded in the laboratory database.")
    + LineBreaks + QStringLiteral("The verification is still required: run it again when the database answers.");
const QString FailQuestion = QStringLiteral("The test to confirm scale accuracy FAILED!") + LineBreaks
    + QStringLiteral("Do you want to re-run the test?");
const QString ToleranceQuestion =
    QStringLiteral("One or more tolerance values could not be found or are invalid values.") + LineBreaks
    + QStringLiteral("Modify the configuration values then click Yes to continue or click No to exit");
const QString FailedWeight = QStringLiteral("The %1 g weight read %2 g, outside %1 \u00B1 %3 g.");
constexpr int No = 7;

} // namespace

const QString Verification::Pass = QStringLiteral("PASS");
const QString Verification::Fail = QStringLiteral("FAIL");

Verification::Verification(core::Session& session, core::Dialogs& dialogs, VerificationRecord& record,
                           QObject* parent)
    : QObject(parent)
    , session(session)
    , dialogs(dialogs)
    , record(record)
{
}

std::optional<double> Verification::numberOf(const QString& text)
{
    bool ok = false;
    // The C locale fixes the decimal point whatever the station's locale is; values that parse to
    // infinity or NaN are refused as well.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void Verification::start(const QString& programFolder)
{
    current = 0;
    for (int i = 0; i < Weights; ++i)
        toleranceTexts[i] = platform::Read_INI(programFolder, QStringLiteral("Software.ini"),
                                               QStringLiteral("weight tolerance"), Names[i]);
    // All three must parse; one empty or non-numeric entry makes the whole set invalid.
    valid = std::all_of(toleranceTexts.cbegin(), toleranceTexts.cend(),
                        [](const QString& value) { return numberOf(value).has_value(); });
    emit stepChanged();
}

bool Verification::askForTolerances()
{
    return dialogs.yesNo(ToleranceQuestion) != No;
}

QString Verification::stepText(int step)
{
    return StepLines[step] + LineBreaks + Instructions[step];
}

int Verification::nominal(int step)
{
    return Nominal[step];
}

QString Verification::name(int index)
{
    return Names[index];
}

int Verification::captureBefore(int Index) const
{
    // Only a forward move off a standard's step needs a reading first: from step 2 (10 g) the
    // weight at index 1 is taken; from step 0, or on any back move, the result is -1.
    return Index == 1 && current > 0 ? current - 1 : -1;
}

QString Verification::check(int nominal, const QString& tolerance, const QString& weight)
{
    const std::optional<double> limit = numberOf(tolerance);
    const std::optional<double> value = numberOf(weight);
    const bool within = limit && value && nominal - *limit <= *value && *value <= nominal + *limit;
    return within ? Pass : Fail;
}

void Verification::takeReading(int index, const QString& weight, const QString& line)
{
    readings[index] = weight;
    // Example: index 1 with tolerance "0.005" and weight "10.004" checks 9.995 <= 10.004 <= 10.005
    // and stores PASS.
    verdicts[index] = check(Nominal[index + 1], toleranceTexts[index], weight);
    emit weightChecked(index, line);
}

Verification::Move Verification::move(int Index)
{
    // Example: forward from step 3 gives 4, which equals Steps, so the counter stays at 3 and the
    // evaluation is left to the caller; back from step 0 gives -1, and nothing moves.
    const int next = current + (Index == 1 ? 1 : -1);
    if (next < 0)
        return Move::None;
    if (next < Steps) {
        current = qint16(next);
        emit stepChanged();
        return Move::Stepped;
    }
    return Move::Evaluate;
}

Verification::Outcome Verification::Evaluate(const QString& instrumentId)
{
    // A weight that was never read keeps an empty verdict, which is not PASS, so the whole check
    // fails.
    const bool passed =
        std::all_of(verdicts.cbegin(), verdicts.cend(), [](const QString& verdict) { return verdict == Pass; });
    if (passed) {
        // The station opens for work only on a check the laboratory database holds.
        const bool recorded = record.Save_Check(instrumentId, Pass, Result_Text());
        emit evaluated(Pass, recorded ? QStringLiteral("yes") : QStringLiteral("failed"));
        if (!recorded) {
            // Save_Check refreshes the session only after a successful insert, so here the day's
            // check has to be marked as not done directly.
            session.StdCheck_Today = false;
            dialogs.alert(NotRecorded);
            return Outcome::NotRecorded;
        }
        dialogs.alert(PassMessage, core::Verdict::Passed);
        return Outcome::Passed;
    }
    emit evaluated(Fail, QStringLiteral("no"));
    // The question names the weights that failed with their readings.
    QStringList failed;
    for (int i = 0; i < Weights; ++i) {
        if (verdicts[i] != Pass)
            failed.append(FailedWeight.arg(Nominal[i + 1]).arg(readings[i].trimmed(), toleranceTexts[i]));
    }
    if (dialogs.yesNo(FailQuestion + LineBreaks + failed.join(QStringLiteral("\r\n")), 0, 0, core::Verdict::Failed)
        == No)
        return Outcome::Left;
    // Clears the readings and verdicts and returns to step 0; the tolerances read by start are
    // kept.
    rerun();
    return Outcome::Rerun;
}

void Verification::rerun()
{
    readings.fill(QString());
    verdicts.fill(QString());
    current = 0;
    emit stepChanged();
}

QString Verification::Result_Text() const
{
    // Builds one result pair and one tolerance pair per weight, for example
    // "2g_RESULT=2.001;2g_TOLERANCE=0.005;", followed by the 10g and 100g pairs.
    QString text;
    for (int i = 0; i < Weights; ++i)
        text += Names[i] + QStringLiteral("_RESULT=") + readings[i].trimmed() + QLatin1Char(';') + Names[i]
            + QStringLiteral("_TOLERANCE=") + toleranceTexts[i] + QLatin1Char(';');
    return text;
}

} // namespace ws::weighing
