/*
 * Defines the four fixed instrument descriptions the batch form is shown for, and the two lookups
 * that pick one by test group or by instrument code. Each description is built once on first use
 * and handed out by reference, so every lookup of one instrument returns the same pointer. Null
 * means the station has no batch form for that group or code.
 */
#include "batches/BatchInstrument.h"

namespace ws::batches {

const BatchInstrument& BatchInstrument::Tan()
{
    // Built once, on the first call, and kept for the program's life, so the reference and any
    // pointer taken from it stay valid. Designated initializers must follow the struct's
    // declaration order, and fields left out keep their defaults, here an empty rack title and no
    // rinse positions.
    static const BatchInstrument tan{.formName = QStringLiteral("Form_Batch_TAN"),
                                     .code = QStringLiteral("TI005"),
                                     .testGroup = QStringLiteral("TAN Auto"),
                                     .title = QStringLiteral("TAN Batch processing"),
                                     .labelFont = QStringLiteral("Arial"),
                                     .capacity = 57,
                                     .leftOut = {0, 56},
                                     .noGapBeforeStandard = true,
                                     .placedStandardWithoutGaps = true};
    return tan;
}

const BatchInstrument& BatchInstrument::Tbn()
{
    static const BatchInstrument tbn{.formName = QStringLiteral("Form_Batch_TBN"),
                                     .code = QStringLiteral("TI002"),
                                     .testGroup = QStringLiteral("TBN"),
                                     .title = QStringLiteral("TBN Batch processing"),
                                     .rackTitle = QStringLiteral("METTLER   TOLEDO"),
                                     .labelFont = QStringLiteral("Tahoma"),
                                     .capacity = 19,
                                     .twinShapes = true,
                                     .switchable = true,
                                     .noGapBeforeStandard = true};
    return tbn;
}

const BatchInstrument& BatchInstrument::Tbn2()
{
    // Shares test group "TBN" with Tbn(), so the group alone cannot choose between them; leftOut
    // and rinse name the same two indexes, 29 and 30 of its 31.
    static const BatchInstrument tbn2{.formName = QStringLiteral("Form_Batch_TBN_2"),
                                      .code = QStringLiteral("TI003"),
                                      .testGroup = QStringLiteral("TBN"),
                                      .title = QStringLiteral("TBN Batch processing"),
                                      .labelFont = QStringLiteral("Tahoma"),
                                      .capacity = 31,
                                      .leftOut = {29, 30},
                                      .rinse = {29, 30},
                                      .twinShapes = true,
                                      .switchable = true,
                                      .noGapBeforeStandard = true};
    return tbn2;
}

const BatchInstrument& BatchInstrument::Kf()
{
    static const BatchInstrument kf{.formName = QStringLiteral("Form_Batch_KF"),
                                    .code = QStringLiteral("TI006"),
                                    .testGroup = QStringLiteral("KF"),
                                    .title = QStringLiteral("KF Batch processing"),
                                    .labelFont = QStringLiteral("Arial"),
                                    .capacity = 35,
                                    .blankFirst = true,
                                    .twinShapes = true};
    return kf;
}

const BatchInstrument* BatchInstrument::forTestGroup(const QString& group, const QString& tbnInstrument)
{
    // Each comparison is exact and case-sensitive; nothing here trims the group or changes its
    // case.
    if (group == QLatin1String("KF"))
        return &Kf();
    if (group == QLatin1String("TAN AUTO"))
        return &Tan();
    // For "TBN" the titrator code decides; an empty or unknown code falls through to null rather
    // than to either titrator.
    if (group == QLatin1String("TBN")) {
        if (tbnInstrument == Tbn().code)
            return &Tbn();
        if (tbnInstrument == Tbn2().code)
            return &Tbn2();
    }
    return nullptr;
}

QList<const BatchInstrument*> BatchInstrument::all()
{
    // This order fixes which instrument forCode tries first.
    return {&Tan(), &Tbn(), &Tbn2(), &Kf()};
}

const BatchInstrument* BatchInstrument::forCode(const QString& code)
{
    for (const BatchInstrument* instrument : all()) {
        // Only the argument is trimmed, and the comparison ignores case, so " ti006 " finds Kf().
        if (instrument->code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return instrument;
    }
    return nullptr;
}

} // namespace ws::batches
