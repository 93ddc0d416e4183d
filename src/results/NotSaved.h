#pragma once

#include "core/Dialogs.h"

#include <QString>

namespace ws::results {

// Tells the operator that a result write reached the laboratory database but changed nothing
// there, naming what was written, the sample and the test group.
void tellNotSaved(core::Dialogs& dialogs, const QString& what, const QString& labId, const QString& testGroup);

} // namespace ws::results
