/*
 * Decides from the form's positions whether a batch may be offered for export, under two
 * per-instrument rules fixed at construction.
 */
#include "batches/ExportRule.h"

namespace ws::batches {

ExportRule::ExportRule(bool noGapBeforeStandard, bool placedStandardWithoutGaps)
    : noGapBeforeStandard(noGapBeforeStandard)
    , placedStandardWithoutGaps(placedStandardWithoutGaps)
{
}

bool ExportRule::offersExport(const QList<Position>& positions, bool placingStandard) const
{
    const qsizetype last = positions.size() - 1;
    int standards = 0;
    qsizetype lastStandard = -1;
    bool endsWithStandard = false;
    // Each standard sets endsWithStandard, and a later filled non-standard clears it unless that
    // position is the last index. For example, [filled, empty, standard, empty] leaves it true
    // with lastStandard 2.
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (positions[i].standard) {
            ++standards;
            lastStandard = i;
            endsWithStandard = true;
        } else if (positions[i].filled && i != last) {
            endsWithStandard = false;
        }
    }
    if (endsWithStandard && noGapBeforeStandard) {
        // In that example, index 1 is empty and comes before the standard, so this check clears
        // it.
        for (qsizetype i = 0; i <= lastStandard; ++i) {
            if (!positions[i].filled && i != last)
                endsWithStandard = false;
        }
    }
    // Returns true even before any standard is shown.
    if (placedStandardWithoutGaps && placingStandard && gaps(positions) == 0)
        return true;
    return standards > 0 && endsWithStandard;
}

// Empty positions below the highest filled one, the first position aside.
qsizetype ExportRule::gaps(const QList<Position>& positions)
{
    qsizetype count = 0;
    bool filledAbove = false;
    // In [filled, empty, filled, empty, filled] this gives 2.
    for (qsizetype i = positions.size() - 1; i >= 1; --i) {
        if (positions[i].filled)
            filledAbove = true;
        else if (filledAbove)
            ++count;
    }
    return count;
}

} // namespace ws::batches
