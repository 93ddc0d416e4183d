#pragma once

#include <QList>
#include <QString>

namespace ws::instruments {

// One instrument the station lays out batches for: its code and test group, the file its own
// software reads, its sample changer and how its batch form looks.
struct Instrument {
    // The file each instrument's software reads.
    enum class ImportFile { TanLines, TbnRecords, Tbn2Lines, KfLines };

    QString code;          // instrument code, e.g. "TI006"
    QString testGroup;     // the group its batches and export folder are kept under
    ImportFile importFile = ImportFile::TanLines;
    bool onTbnShare = false; // its file goes to the TBN export share of the site file
    QString formName;      // the batch form's name, e.g. "Form_Batch_KF"
    QString title;
    QString chooserCaption{}; // the TBN titrator chooser's name for it
    QString rackTitle{};   // the maker's name over the positions, or ""
    QString labelFont;     // font of the position labels
    int capacity = 0;      // positions of the sample changer
    QList<int> leftOut{};  // indexes with a look of their own, not set up at load
    QList<int> rinse{};    // indexes of rinse beakers: never filled
    bool blankFirst = false;             // position 1 holds the blank (weight 1.0)
    bool twinShapes = false;             // each position has its second shape shp_wo
    bool switchable = false;             // a "Switch Instrument" button (the TBN titrators)
    bool noGapBeforeStandard = false;    // export rule: no empty position before the standard
    bool placedStandardWithoutGaps = false; // export rule: placing a standard may close the batch

    bool isLeftOut(int index) const { return leftOut.contains(index); }
    bool isRinse(int index) const { return rinse.contains(index); }
};

} // namespace ws::instruments
