#pragma once

#include "instruments/Instrument.h"
#include "instruments/TestGroup.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ws::instruments {

// What the station knows of the laboratory's instruments and weighed test groups, in one place:
// the batch forms, the import files, the result tables, the check standards and the TBN
// titrators all read it here.
class Catalogue {
public:
    static const Instrument& Tan();
    static const Instrument& Tbn();
    static const Instrument& Tbn2();
    static const Instrument& Kf();
    // Every instrument with a batch form.
    static QList<const Instrument*> all();
    // The two TBN titrators, in the order the chooser offers them.
    static QList<const Instrument*> tbnTitrators();
    // The instrument of a test group (case aside); for "TBN" the titrator chosen ("TI002" or
    // "TI003"). Null when the group has no batch form or no titrator is chosen.
    static const Instrument* forTestGroup(const QString& group, const QString& tbnInstrument);
    // The instrument of a code ("TI005", blanks and case aside), or null for one the station
    // has no batch form of.
    static const Instrument* forCode(const QString& code);

    // The test groups weighed into a result table of their own.
    static const QList<TestGroup>& weighedGroups();
    // The weighed group of this name (case aside), or null.
    static const TestGroup* weighedGroup(const QString& name);
    // The result table's name ends in this for the test group (case aside); "" when it has none.
    static QString resultTable(const QString& testGroup);
    // The test groups whose positions are kept in instrument batches.
    static QStringList batchTestGroups();
};

} // namespace ws::instruments
