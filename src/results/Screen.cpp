/*
 * Holds one sample's screening ratings as words from fixed '~'-separated vocabularies, maps them
 * to and from list indexes for the screens, and loads and saves them through the screening stored
 * procedures. ratingOf turns any accepted field spelling into a Rating, which indexes both the
 * ratings array and the column names, so every lookup passes through it. Get_Current_Results fills
 * the ratings and status codes from tgrp_query. Save_Screen compares the ratings with the defaults
 * snapshot and builds the update or test-action call in saveStatement. It takes a new snapshot
 * only after the database answers with a row.
 */
#include "results/Screen.h"

#include "db/dbModule.h"
#include "results/NotSaved.h"
#include "results/SqlValues.h"
#include "core/SqlText.h"
#include "core/commonModule.h"

#include <algorithm>
#include <optional>

namespace ws::results {

namespace {

// Each vocabulary is split on '~', and a rating's list index is its position in it, so inserting
// or reordering words changes the indexes the screens use; for example, "1.0%" is index 3 of the
// water list.
const QString appearanceList = QStringLiteral("NORML~LAYRD~MILKY~HAZY~GLYCL");
const QString odorList = QStringLiteral("NORML~AMMON~BURNT~FREON~SOLVT~OTHER");
const QString waterList = QStringLiteral("NEG~0.1%~0.5%~1.0%~2.0%~5.0%~>10%");
const QString contaminationList = QStringLiteral("NONE~VLITE~LIGHT~LTMOD~MODER~MDHVY~HEAVY");

// The column of each rating in the screening query, in the order of Screen::Rating.
const std::array<QString, Screen::RatingCount> columnNames = {
    QStringLiteral("APPEARANCE"), QStringLiteral("ODOR"), QStringLiteral("BABBITT"),
    QStringLiteral("WHITE_METAL"), QStringLiteral("PRECIPITATE"), QStringLiteral("SILT"),
    QStringLiteral("DEBRIS"), QStringLiteral("DIRT"), QStringLiteral("H2O_FREE"),
    QStringLiteral("H2O_EMUL")};

// The eight ratings of the VISUAL part; Get_Field_Status and SetValues walk exactly these.
const std::array visualRatings = {Screen::Appearance_, Screen::Odor_, Screen::Babbitt_,
                                  Screen::White_Metal_, Screen::Precipitate_, Screen::Silt_,
                                  Screen::Debris_, Screen::Dirt_};
// The two ratings of the water-spot (SPAT) part.
const std::array waterRatings = {Screen::H2O_Free_, Screen::H2O_Emul_};

// The rating a field name stands for; the other spellings the screens use are accepted.
std::optional<Screen::Rating> ratingOf(const QString& sField)
{
    // Upper-casing makes matching case-insensitive: "h2o emul", "H2OEMUL" and "H2O_EMUL" all
    // resolve to H2O_Emul_, and "yellow_metal" resolves to Babbitt_.
    const QString name = sField.toUpper();
    for (int r = 0; r < Screen::RatingCount; ++r) {
        if (name == columnNames.at(r))
            return Screen::Rating(r);
    }
    if (name == QLatin1String("YELLOWMETAL") || name == QLatin1String("YELLOW_METAL"))
        return Screen::Babbitt_;
    if (name == QLatin1String("H2OEMUL") || name == QLatin1String("H2O EMUL"))
        return Screen::H2O_Emul_;
    if (name == QLatin1String("H2OFREE") || name == QLatin1String("H2O FREE"))
        return Screen::H2O_Free_;
    if (name == QLatin1String("WHITE METAL") || name == QLatin1String("WHITEMETAL"))
        return Screen::White_Metal_;
    // Callers treat an unknown name as nothing to read or write.
    return std::nullopt;
}

// True when every listed rating holds a non-empty word; which word it is does not matter.
bool allRated(const auto& which, const std::array<QString, Screen::RatingCount>& ratings)
{
    return std::all_of(which.begin(), which.end(),
                       [&](Screen::Rating r) { return !ratings.at(r).isEmpty(); });
}

} // namespace

Screen::Screen(db::dbModule& db, core::Dialogs& dialogs)
    : db(db)
    , dialogs(dialogs)
    , m_Insert_Code(QStringLiteral("Default test package"))
{
    // Both parts start blank and unedited, and the snapshot is taken after that, so a new record
    // reports no change.
    SetValues(QStringLiteral("VISUAL"), false);
    SetValues(QStringLiteral("WATER"), false);
    takeDefaults();
}

void Screen::takeDefaults()
{
    defaults = ratings;
}

QString Screen::Rating_Strings(const QString& sType)
{
    // The vocabulary is chosen from the rating the name stands for, so aliases such as "H2O FREE"
    // get the water list, and the part name "WATER" is accepted too. Every other name, unknown
    // ones included, gets the contamination list.
    const QString type = sType.toUpper();
    if (type == QLatin1String("APPEARANCE"))
        return appearanceList;
    if (type == QLatin1String("ODOR"))
        return odorList;
    const std::optional<Rating> rating = ratingOf(type);
    if (type == QLatin1String("WATER") || rating == H2O_Free_ || rating == H2O_Emul_)
        return waterList;
    return contaminationList;
}

int Screen::Field_Value_Get(const QString& sField) const
{
    const std::optional<Rating> rating = ratingOf(sField);
    if (!rating)
        return 0;
    const QStringList words = Rating_Strings(sField).split(QLatin1Char('~'));
    // A blank rating, or a word not in its vocabulary, gives -1 from indexOf, which is clamped to
    // 0, so it reads the same as the first word. For example, Odor "BURNT" gives 2.
    return std::max<int>(0, words.indexOf(ratings.at(*rating)));
}

void Screen::Field_Value_Set(const QString& sField, int iValue)
{
    const std::optional<Rating> rating = ratingOf(sField);
    const QStringList words = Rating_Strings(sField).split(QLatin1Char('~'));
    // Unknown fields and out-of-range indexes are ignored, and neither m_Edited nor the snapshot
    // is touched. For example, ("H2O_FREE", 3) stores "1.0%".
    if (rating && iValue >= 0 && iValue < words.size())
        ratings.at(*rating) = words.at(iValue);
}

QString Screen::Get_Rating_String(const QString& sField) const
{
    const std::optional<Rating> rating = ratingOf(sField);
    // A blank rating gives an empty string, not the first word that Field_Value_Get points to. A
    // stored word outside the vocabulary comes back as the vocabulary's first word.
    if (!rating || ratings.at(*rating).isEmpty())
        return {};
    return Rating_Strings(sField).split(QLatin1Char('~')).at(Field_Value_Get(sField));
}

QString Screen::Get_Field_Status(const QString& sType) const
{
    // Part names are compared case-sensitively here, and an unknown part is never complete. The
    // result is the text "0" or "-1" because saveStatement places it unquoted.
    bool complete = false;
    if (sType == QLatin1String("VISUAL"))
        complete = allRated(visualRatings, ratings);
    else if (sType == QLatin1String("SPAT"))
        complete = allRated(waterRatings, ratings);
    else if (sType == QLatin1String("IMAGE"))
        complete = m_status_Image == 0;
    return complete ? QStringLiteral("0") : QStringLiteral("-1");
}

void Screen::SetValues(const QString& sType, bool toNormal)
{
    // Only "VISUAL" selects the visual part; any other name, "WATER" included, resets the water
    // part.
    if (sType == QLatin1String("VISUAL")) {
        for (Rating r : visualRatings)
            ratings.at(r) = toNormal ? QStringLiteral("NONE") : QString();
        if (toNormal) {
            // NONE is not in the appearance or odor vocabularies, so these two get their own
            // normal word.
            ratings.at(Appearance_) = QStringLiteral("NORML");
            ratings.at(Odor_) = QStringLiteral("NORML");
        }
    } else {
        for (Rating r : waterRatings)
            ratings.at(r) = toNormal ? QStringLiteral("NEG") : QString();
    }
    // The snapshot is left alone, so resetting to normal makes isChanged true whenever the held
    // defaults differ.
    m_Edited = toNormal;
}

bool Screen::isChanged() const
{
    // Only the ten ratings count; the status codes and their dflt_ copies are not compared.
    return ratings != defaults;
}

void Screen::Get_Current_Results()
{
    // The record is marked viewed even when nothing gets loaded.
    m_wasViewed = true;
    // A lab id that is not a number returns silently. A decimal such as "12.5" passes this test
    // but is stopped, with an alert, by the whole-number check, because the id goes into the call
    // unquoted.
    if (!isNumericText(Lab_Id()))
        return;
    const QString labId = core::trimBlanks(Lab_Id());
    if (!unquotedValuesValid(dialogs, {{QStringLiteral("lab id"), labId}}))
        return;
    db::Recordset rs = db.Get_Recordset(
        QStringLiteral("exec lab.dbo.tgrp_query @testgroup = 'SCREEN', ")
            + "@labid = " + labId + ", "
            + "@labcode = '" + core::quoteDoubled(core::trimBlanks(Lab_Code())) + "', "
            + "@status = 'READY', "
            + "@histories = 'N'",
        true);
    if (rs.eof())
        return;
    // A null column keeps the value already held. The snapshot is not retaken here, so isChanged
    // compares the loaded ratings with whatever the defaults hold.
    for (int r = 0; r < RatingCount; ++r) {
        const QVariant value = rs.field(columnNames.at(r));
        if (!value.isNull())
            ratings.at(r) = value.toString();
    }
    // Codes are read as int and narrowed to qint16; a null leaves the code unchanged.
    const auto readCode = [&rs](const QString& column, qint16& code) {
        const QVariant value = rs.field(column);
        if (!value.isNull())
            code = qint16(value.toInt());
    };
    readCode(QStringLiteral("STATUS_IMAGE"), m_status_Image);
    readCode(QStringLiteral("STATUS_VISUAL"), m_status_Visual);
    readCode(QStringLiteral("STATUS_SPAT"), m_status_Spat);
    rs.close();
}

QString Screen::saveStatement(const QString& empNum, const QString& visual, const QString& spat,
                              const QString& image) const
{
    const QString labId = core::trimBlanks(Lab_Id());
    // A pending test action replaces the rating update entirely. On this path the employee number
    // is the unquoted value and the lab id is quoted.
    if (!m_Test_Action.isEmpty()) {
        return QStringLiteral("exec lab.dbo.labtrack_testaction ")
            + "@empnum = " + empNum + ", "
            + "@labId = '" + core::quoteDoubled(labId) + "', "
            + "@testgrp = 'SCREEN', "
            + "@testAction = '" + core::quoteDoubled(core::trimBlanks(m_Test_Action)) + "'";
    }
    const auto Q = [this](Rating r) {
        return core::SQL_Quote(ratings.at(r), QStringLiteral("null"));
    };
    // Completed only when all three parts report "0"; for example, visual "0", spat "-1" and image
    // "0" send 'N'.
    const bool completed = visual == QLatin1String("0") && spat == QLatin1String("0")
        && image == QLatin1String("0");
    return QStringLiteral("exec lab.dbo.tgrp_Screen_upd ")
        + "@labid = " + labId + ", "
        + "@saveaction = 'UPDATE', "
        + "@testgroup = 'SCREEN', "
        + "@white_metal = " + Q(White_Metal_) + ", "
        + "@babbitt = " + Q(Babbitt_) + ", "
        + "@precipitate = " + Q(Precipitate_) + ", "
        + "@silt = " + Q(Silt_) + ", "
        + "@debris = " + Q(Debris_) + ", "
        + "@dirt = " + Q(Dirt_) + ", "
        + "@appearance = " + Q(Appearance_) + ", "
        + "@odor = " + Q(Odor_) + ", "
        + "@h2o_emul = " + Q(H2O_Emul_) + ", "
        + "@h2o_free = " + Q(H2O_Free_) + ", "
        + "@completed = " + (completed ? "'Y'" : "'N'") + ", "
        + "@runno = " + QString::number(Run_no()) + ", "
        + "@status_visual = " + visual + ", "
        + "@status_spat = " + spat + ", "
        + "@status_image = " + image;
}

bool Screen::Save_Screen(const QVariant& Emp_Num, const QVariant& Station)
{
    // A blank or numeric station is taken as the general SCREENING station, which never meets the
    // per-station DONE rule below.
    const QString station = Station.isNull() || Station.toString().isEmpty()
            || isNumericText(Station.toString())
        ? QStringLiteral("SCREENING")
        : Station.toString();
    // With no edits nothing is sent, and the viewed and edited flags keep their values.
    if (!isChanged())
        return false;

    const QString empNum = core::trimBlanks(Emp_Num.toString());
    const QString labId = core::trimBlanks(Lab_Id());
    const bool ratingsPath = m_Test_Action.isEmpty();
    const QString visual = Get_Field_Status(QStringLiteral("VISUAL"));
    const QString spat = Get_Field_Status(QStringLiteral("SPAT"));
    const QString image = Get_Field_Status(QStringLiteral("IMAGE"));
    // Each path checks the value it places unquoted: the lab id for the rating update, the
    // employee number for the test action.
    const bool valid = ratingsPath
        ? unquotedValuesValid(dialogs, {{QStringLiteral("lab id"), labId}})
        : unquotedValuesValid(dialogs, {{QStringLiteral("employee number"), empNum}});

    bool result = false;
    // A lab id of "0" or a failed check sends nothing, but execution still reaches the end, where
    // the flags are cleared and false is returned.
    if (labId != QLatin1String("0") && valid) {
        db::Recordset rs = db.Get_Recordset(saveStatement(empNum, visual, spat, image), true);
        // A procedure that ran, said nothing and answered no state of the sample saved nothing.
        if (rs.isOpen() && rs.eof() && rs.errorCount() == 0)
            tellNotSaved(dialogs, QStringLiteral("The screening result"), labId, QStringLiteral("SCREEN"));
        // Any returned row counts as a save, and that row's LAB_STATUS and SAMPLE_PRIORITY replace
        // the held ones.
        if (!rs.eof()) {
            result = true;
            setStatus(core::trimBlanks(rs.text(QStringLiteral("LAB_STATUS"))));
            setPriority(core::trimBlanks(rs.text(QStringLiteral("SAMPLE_PRIORITY"))));
            // At the SPAT or VISUAL station, finishing that station's own part marks the sample
            // DONE here, overriding the status the answer gave.
            const bool partDone = ratingsPath
                && ((station == QLatin1String("SPAT") && spat == QLatin1String("0"))
                    || (station == QLatin1String("VISUAL") && visual == QLatin1String("0")));
            if (Status() == QLatin1String("PENDING") || partDone)
                setStatus(QStringLiteral("DONE"));
            // The saved ratings become the new snapshot, so isChanged stays false until the next
            // edit.
            takeDefaults();
        }
        rs.close();
    }
    // Reached whether or not the save succeeded.
    m_Edited = false;
    m_wasViewed = false;
    return result;
}

} // namespace ws::results
