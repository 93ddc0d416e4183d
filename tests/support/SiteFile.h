#pragma once

#include "platform/SiteConfig.h"

#include <QFile>
#include <QTemporaryDir>

namespace ws::support {

// A site configuration read from the given "site.ini" text, as the station reads its own.
inline platform::SiteConfig siteFrom(const QByteArray& content)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(platform::SiteConfig::FileName);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    file.close();
    platform::SiteConfig site;
    site.load(path);
    return site;
}

} // namespace ws::support
