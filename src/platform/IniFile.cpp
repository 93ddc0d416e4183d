/*
 * Reads one key from a simple INI-style file by scanning its Latin-1 lines. It tracks whether the
 * current line lies in the wanted section and returns the first matching key's value with every
 * blank removed. Before reading, the file is created if missing and made owner-writable.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ws::platform {

namespace {

QString iniPath(const QString& programFolder, const QString& fileName)
{
    // A name holding a backslash brings its own leading separator; any other name gets one.
    if (fileName.contains(QLatin1Char('\\')))
        return programFolder + QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return programFolder + QLatin1Char('/') + fileName;
}

QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// The settings tool expects the file to exist and to be writable afterwards.
void makeWritableFile(QFile& file)
{
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    if (QFileInfo(file).isFile())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
}

} // namespace

QString Read_INI(const QString& programFolder, const QString& fileName, const QString& section,
                 const QString& key)
{
    const QString header = QLatin1Char('[') + section.toLower() + QLatin1Char(']');
    const QString wantedKey = withoutBlanks(key.toLower()) + QLatin1Char('=');

    QFile file(iniPath(programFolder, fileName));
    makeWritableFile(file);
    if (!file.open(QIODevice::ReadOnly))
        return QString();

    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(lineEnd);
    bool inSection = false;
    for (const QString& line : lines) {
        const QString lower = line.toLower();
        // Any line containing '[' ends the current section, even a repeat of the wanted header,
        // which the next test then sets again.
        const bool bracket = lower.contains(QLatin1Char('['));
        if (bracket)
            inSection = false;
        // Only a line equal to the header, once lowered, opens the section; "[main] ; note" does
        // not.
        if (lower == header)
            inSection = true;
        else if (inSection && !bracket && withoutBlanks(lower).startsWith(wantedKey))
            return withoutBlanks(line).mid(wantedKey.size());
    }
    return QString();
}

} // namespace ws::platform
