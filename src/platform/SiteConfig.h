#pragma once

#include <QString>

class QSettings;

namespace ws::platform {

// What differs from one laboratory site to the next, read from "site.ini" beside "Software.ini":
//
//   [database]
//   connection="DSN=lab;UID=station;PWD=...;QuotedID=No"
//   fallback_folder=/var/lib/weighstation
//   [documents]
//   server=http://docs.lab.example
//   browser=/usr/bin/firefox
//   [export]
//   tbn_share=/mnt/lab/tbn
//   [balance]
//   serial_device=/dev/ttyS{n-1}
//   [debug]
//   picture_folder=/home/dev/images
//   [journal]
//   folder=/var/lib/weighstation/journal
//
// Values holding ';' (which otherwise starts a comment), ',', '\' or '"' are written in double
// quotes. In serial_device, "{n}" stands for the port number of "Software.ini" and "{n-1}" for that
// number less one; the default "/dev/ttyS{n-1}" makes port 1 "/dev/ttyS0" ("COM{n}" on Windows).
// The connection string may hold a password: it is never logged or shown, and has no default.
class SiteConfig {
public:
    static const QString FileName;
    static const QString DefaultSerialDevice;

    // False, with a plain message in error(), when the file is missing or cannot be read; the
    // values then stay empty (the serial device keeps its default).
    bool load(const QString& path);
    QString error() const;

    QString connectString() const;
    QString documentServer() const;
    QString browser() const;
    QString tbnExportShare() const;
    QString serialDeviceTemplate() const;
    QString debugPictureFolder() const;
    QString fallbackDatabaseFolder() const;
    // The weighing journal's folder, or "" for the default ("journal" in the program folder).
    QString journalFolder() const;

    // The device of a numbered port, or "" for a port number below 1.
    QString serialDevice(int port) const;

private:
    void read(const QSettings& file);

    QString errorText;
    QString connection;
    QString documents;
    QString browserProgram;
    QString tbnShare;
    QString serialTemplate = DefaultSerialDevice;
    QString pictureFolder;
    QString fallbackFolder;
    QString journal;
};

} // namespace ws::platform
