/*
 * Looks up a key in an INI-style text file by scanning it line by line, with no parser. Section
 * headers switch matching on and off, and the first key line of the wanted section returns its
 * value with every blank removed.
 */
#include "shell/IniFile.h"

#include <QFile>

namespace ws::shell {

namespace {

QString iniPath(const QString& programFolder, const QString& fileName)
{
    // A name with its own separator is appended directly; otherwise one separator goes between.
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.contains(QLatin1Char('/')))
        return programFolder + name;
    return programFolder + QLatin1Char('/') + name;
}

QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace

QString Read_INI(const QString& programFolder, const QString& fileName, const QString& section,
                 const QString& key)
{
    const QString header = QLatin1Char('[') + section.toLower() + QLatin1Char(']');
    const QString wantedKey = withoutBlanks(key.toLower());

    QFile file(iniPath(programFolder, fileName));
    // A missing file is created empty, so the read below finds no key rather than failing to open.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    if (!file.open(QIODevice::ReadOnly))
        return QString();

    bool inSection = false;
    while (!file.atEnd()) {
        QString line = QString::fromLatin1(file.readLine());
        // Both \r\n and \n endings are stripped, so a header line compares equal to "[section]".
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString lower = line.toLower();
        // Any line with a bracket ends the current section, and such a line is never taken as a
        // key, even inside the section.
        if (lower.contains(QLatin1Char('[')))
            inSection = false;
        if (lower == header) {
            inSection = true;
        } else if (inSection && !lower.contains(QLatin1Char('['))
                   && withoutBlanks(lower).startsWith(wantedKey + QLatin1Char('='))) {
            // Key and line are compared with blanks removed, and the value keeps the line's own
            // case. For key "Data Path", the line "data path = a B" matches and gives "aB".
            return withoutBlanks(line).mid(wantedKey.size() + 1);
        }
    }
    return QString();
}

} // namespace ws::shell
