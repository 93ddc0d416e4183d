/*
 * Builds one alert naming what was not saved, the sample and the test group, with blanks trimmed
 * from both, and shows it through the shared alert helper; it reads and changes nothing.
 */
#include "results/NotSaved.h"

#include "core/SqlText.h"
#include "core/commonModule.h"

namespace ws::results {

void tellNotSaved(core::Dialogs& dialogs, const QString& what, const QString& labId, const QString& testGroup)
{
    core::Show_Alert(dialogs,
                     QStringLiteral("%1 of sample %2 was not saved: the laboratory database has no open %3 test "
                                    "for it (the test may be completed, on another run, or not ordered). "
                                    "Nothing was changed.")
                         .arg(what, core::trimBlanks(labId), core::trimBlanks(testGroup)));
}

} // namespace ws::results
