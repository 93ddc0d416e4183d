#pragma once

#include <QString>

namespace ws::shell {

// Read_INI: the value of a key in "Software.ini"-style files of the program folder, or "" when
// the section or key is missing. Section and key are case-insensitive; the value loses every
// blank; the first match in the section wins; a missing file is created empty.
QString Read_INI(const QString& programFolder, const QString& fileName, const QString& section,
                 const QString& key);

} // namespace ws::shell
