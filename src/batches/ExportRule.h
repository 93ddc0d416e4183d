#pragma once

#include <QList>

namespace ws::batches {

// Whether a batch form may offer its batch for the import file: in effect the last filled
// position, the form's last position aside, must hold a standard.
class ExportRule {
public:
    // What the form shows in one position.
    struct Position {
        bool filled = false;   // the position shows an identifier
        bool standard = false; // painted as a standard
    };

    // noGapBeforeStandard: no empty position may come before the last standard (TAN, TBN).
    // placedStandardWithoutGaps: a standard being placed in a batch without gaps is enough (TAN).
    ExportRule(bool noGapBeforeStandard, bool placedStandardWithoutGaps);

    // placingStandard: the item on the balance is a standard with a batch position.
    bool offersExport(const QList<Position>& positions, bool placingStandard) const;

private:
    static qsizetype gaps(const QList<Position>& positions);

    bool noGapBeforeStandard;
    bool placedStandardWithoutGaps;
};

} // namespace ws::batches
