/*
 * Loads the per-site settings from an INI file through QSettings. load() resets every value and
 * checks that the file exists and can be read. read() then copies each key into its field, and the
 * getters return those fields. serialDevice() fills a port number into the device template.
 */
#include "platform/SiteConfig.h"

#include <QFileInfo>
#include <QSettings>

namespace ws::platform {

const QString SiteConfig::FileName = QStringLiteral("site.ini");
#ifdef Q_OS_WIN
const QString SiteConfig::DefaultSerialDevice = QStringLiteral("COM{n}");
#else
const QString SiteConfig::DefaultSerialDevice = QStringLiteral("/dev/ttyS{n-1}");
#endif

namespace {

// An unquoted value with commas comes back as a list; put it together again.
QString text(const QSettings& file, const QString& key)
{
    const QVariant value = file.value(key);
    // QSettings hands back an unquoted value with commas as a string list, so joining with ','
    // restores the one value.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

bool SiteConfig::load(const QString& path)
{
    *this = SiteConfig();
    const QFileInfo info(path);
    if (!info.exists()) {
        errorText = QStringLiteral("The site file %1 is missing: create it with the site's database connection "
                                   "and folders.").arg(path);
        return false;
    }
    if (!info.isFile() || !info.isReadable()) {
        errorText = QStringLiteral("The site file %1 cannot be read.").arg(path);
        return false;
    }
    const QSettings file(path, QSettings::IniFormat);
    // QSettings reports a file it cannot read or parse through status() after construction; read()
    // is never reached then.
    if (file.status() != QSettings::NoError) {
        errorText = QStringLiteral("The site file %1 cannot be read: check its layout.").arg(path);
        return false;
    }
    read(file);
    return true;
}

void SiteConfig::read(const QSettings& file)
{
    connection = text(file, QStringLiteral("database/connection"));
    fallbackFolder = text(file, QStringLiteral("database/fallback_folder"));
    documents = text(file, QStringLiteral("documents/server"));
    browserProgram = text(file, QStringLiteral("documents/browser"));
    tbnShare = text(file, QStringLiteral("export/tbn_share"));
    pictureFolder = text(file, QStringLiteral("debug/picture_folder"));
    journal = text(file, QStringLiteral("journal/folder"));
    const QString device = text(file, QStringLiteral("balance/serial_device"));
    // A missing or empty serial_device keeps the platform default.
    if (!device.isEmpty())
        serialTemplate = device;
}

QString SiteConfig::error() const { return errorText; }
QString SiteConfig::connectString() const { return connection; }
QString SiteConfig::documentServer() const { return documents; }
QString SiteConfig::browser() const { return browserProgram; }
QString SiteConfig::tbnExportShare() const { return tbnShare; }
QString SiteConfig::serialDeviceTemplate() const { return serialTemplate; }
QString SiteConfig::debugPictureFolder() const { return pictureFolder; }
QString SiteConfig::fallbackDatabaseFolder() const { return fallbackFolder; }
QString SiteConfig::journalFolder() const { return journal; }

QString SiteConfig::serialDevice(int port) const
{
    // Port 0 or a negative port gives "".
    if (port < 1)
        return QString();
    // With "/dev/ttyS{n-1}", port 3 gives "/dev/ttyS2"; with "COM{n}" it gives "COM3". "{n}" does
    // not occur inside "{n-1}", so the order of the two replacements does not matter.
    return QString(serialTemplate)
        .replace(QStringLiteral("{n-1}"), QString::number(port - 1))
        .replace(QStringLiteral("{n}"), QString::number(port));
}

} // namespace ws::platform
