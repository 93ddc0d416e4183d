/*
 * Holds the station's four batch instruments and five weighed test groups as function-local
 * constants, built once on first use and returned by reference. Because of that, the pointers
 * handed out by all(), forTestGroup(), forCode() and weighedGroup() stay valid for the rest of the
 * run. Lookups scan linearly in the order Tan, Tbn, Tbn2, Kf. Three of the weighed groups take
 * their names from the instruments' testGroup, so those names stay in step.
 */
#include "instruments/Catalogue.h"

#include <QStringList>

namespace ws::instruments {

const Instrument& Catalogue::Tan()
{
    // Its leftOut indexes 0 and 56 are the two ends of its 57 positions, counted from 0. It is the
    // only instrument whose placed standard may close the batch without gaps.
    static const Instrument tan{.code = QStringLiteral("TI005"),
                                .testGroup = QStringLiteral("TAN Auto"),
                                .importFile = Instrument::ImportFile::TanLines,
                                .formName = QStringLiteral("Form_Batch_TAN"),
                                .title = QStringLiteral("TAN Batch processing"),
                                .labelFont = QStringLiteral("Arial"),
                                .capacity = 57,
                                .leftOut = {0, 56},
                                .noGapBeforeStandard = true,
                                .placedStandardWithoutGaps = true};
    return tan;
}

const Instrument& Catalogue::Tbn()
{
    // Shares the test group "TBN" with Tbn2, so a lookup by group alone cannot tell them apart,
    // and forTestGroup() settles it by code. It is the only instrument whose file goes to the TBN
    // share.
    static const Instrument tbn{.code = QStringLiteral("TI002"),
                                .testGroup = QStringLiteral("TBN"),
                                .importFile = Instrument::ImportFile::TbnRecords,
                                .onTbnShare = true,
                                .formName = QStringLiteral("Form_Batch_TBN"),
                                .title = QStringLiteral("TBN Batch processing"),
                                .chooserCaption = QStringLiteral("Metler"),
                                .rackTitle = QStringLiteral("METTLER   TOLEDO"),
                                .labelFont = QStringLiteral("Tahoma"),
                                .capacity = 19,
                                .twinShapes = true,
                                .switchable = true,
                                .noGapBeforeStandard = true};
    return tbn;
}

const Instrument& Catalogue::Tbn2()
{
    // Its last two indexes, 29 and 30 of 31, are both left out at load and rinse beakers that are
    // never filled.
    static const Instrument tbn2{.code = QStringLiteral("TI003"),
                                 .testGroup = QStringLiteral("TBN"),
                                 .importFile = Instrument::ImportFile::Tbn2Lines,
                                 .formName = QStringLiteral("Form_Batch_TBN_2"),
                                 .title = QStringLiteral("TBN Batch processing"),
                                 .chooserCaption = QStringLiteral("Metrohm"),
                                 .labelFont = QStringLiteral("Tahoma"),
                                 .capacity = 31,
                                 .leftOut = {29, 30},
                                 .rinse = {29, 30},
                                 .twinShapes = true,
                                 .switchable = true,
                                 .noGapBeforeStandard = true};
    return tbn2;
}

const Instrument& Catalogue::Kf()
{
    // The only instrument whose first position holds the blank.
    static const Instrument kf{.code = QStringLiteral("TI006"),
                               .testGroup = QStringLiteral("KF"),
                               .importFile = Instrument::ImportFile::KfLines,
                               .formName = QStringLiteral("Form_Batch_KF"),
                               .title = QStringLiteral("KF Batch processing"),
                               .labelFont = QStringLiteral("Arial"),
                               .capacity = 35,
                               .blankFirst = true,
                               .twinShapes = true};
    return kf;
}

QList<const Instrument*> Catalogue::all()
{
    return {&Tan(), &Tbn(), &Tbn2(), &Kf()};
}

QList<const Instrument*> Catalogue::tbnTitrators()
{
    return {&Tbn(), &Tbn2()};
}

const Instrument* Catalogue::forTestGroup(const QString& group, const QString& tbnInstrument)
{
    const QString name = group.toUpper();
    // For group "tbn" with "TI003", the uppercased name matches "TBN" and the loop returns Tbn2.
    // The code is compared with its case as given, and an empty or unknown code gives null rather
    // than falling back to Tbn.
    if (name == Tbn().testGroup) {
        for (const Instrument* titrator : tbnTitrators()) {
            if (tbnInstrument == titrator->code)
                return titrator;
        }
        return nullptr;
    }
    // Other groups compare uppercase to uppercase, so "tan auto" finds Tan; the first match in
    // all() wins.
    for (const Instrument* instrument : all()) {
        if (name == instrument->testGroup.toUpper())
            return instrument;
    }
    return nullptr;
}

const Instrument* Catalogue::forCode(const QString& code)
{
    for (const Instrument* instrument : all()) {
        // The argument is trimmed and compared without case, so " ti006" finds Kf.
        if (instrument->code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return instrument;
    }
    return nullptr;
}

const QList<TestGroup>& Catalogue::weighedGroups()
{
    // Only KF, TAN Auto and TBN have a check standard, and only TAN Auto's is stamped with the
    // weighing time (see standardIdAt).
    static const QList<TestGroup> groups{
        {.name = Kf().testGroup, .resultTable = QStringLiteral("kf"), .standardId = QStringLiteral("STD5000")},
        {.name = QStringLiteral("TAN Man"), .resultTable = QStringLiteral("tanman")},
        {.name = Tan().testGroup, .resultTable = QStringLiteral("tanauto"), .standardId = QStringLiteral("PCS"),
         .stampedStandard = true},
        {.name = Tbn().testGroup, .resultTable = QStringLiteral("tbn"), .standardId = QStringLiteral("STDTBN")},
        {.name = QStringLiteral("SPECGRAVITY"), .resultTable = QStringLiteral("SpecGravity")}};
    return groups;
}

const TestGroup* Catalogue::weighedGroup(const QString& name)
{
    const QString upper = name.toUpper();
    for (const TestGroup& group : weighedGroups()) {
        if (group.name.toUpper() == upper)
            return &group;
    }
    return nullptr;
}

QString Catalogue::resultTable(const QString& testGroup)
{
    const TestGroup* group = weighedGroup(testGroup);
    // An unknown name gives a null QString, which reads as empty.
    return group ? group->resultTable : QString();
}

QStringList Catalogue::batchTestGroups()
{
    QStringList groups;
    // Tbn and Tbn2 both carry "TBN", so this check keeps one copy and the list comes out as "TAN
    // Auto", "TBN", "KF", "PrtCount". It compares with case, unlike the lookups above.
    for (const Instrument* instrument : all()) {
        if (!groups.contains(instrument->testGroup))
            groups.append(instrument->testGroup);
    }
    // Particle counts are batched without an instrument file.
    groups.append(QStringLiteral("PrtCount"));
    return groups;
}

} // namespace ws::instruments
