#pragma once

#include <QList>
#include <QString>

namespace ws::batches {

// What sets one instrument's batch form apart from the others: the batch forms are one form
// shown for four instruments. Also what the overview page knows of an instrument (its capacity).
struct BatchInstrument {
    QString formName;      // the form's name, e.g. "Form_Batch_KF"
    QString code;          // instrument code, e.g. "TI006"
    QString testGroup;     // the group its batches and export folder are kept under
    QString title;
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

    static const BatchInstrument& Tan();
    static const BatchInstrument& Tbn();
    static const BatchInstrument& Tbn2();
    static const BatchInstrument& Kf();
    // The instrument of a test group (upper-cased and trimmed); for "TBN" the titrator chosen
    // ("TI002" or "TI003"). Null when the group has no batch form or no titrator is chosen.
    static const BatchInstrument* forTestGroup(const QString& group, const QString& tbnInstrument);
    // The instrument of a code ("TI005"), or null for one the station has no batch form of.
    static const BatchInstrument* forCode(const QString& code);
    // Every instrument with a batch form.
    static QList<const BatchInstrument*> all();
};

} // namespace ws::batches
