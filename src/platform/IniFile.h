#pragma once

#include <QString>

namespace ws::platform {

// Read_INI: the value of a key in "Software.ini"-style files of the program folder, or "" when
// the section or key is missing. A file name holding a backslash is appended to the folder as it
// stands (backslashes become separators); any other name is placed inside the folder. Section and
// key are case-insensitive; the section header must make up its whole line; the value loses every
// blank; the first match in the section wins; a missing file is created empty and a read-only one
// is made writable. A file that can neither be created nor read yields "".
QString Read_INI(const QString& programFolder, const QString& fileName, const QString& section,
                 const QString& key);

} // namespace ws::platform
