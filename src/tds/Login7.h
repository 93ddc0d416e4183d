#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ws::tds {

// What a client's login record says that the server needs.
struct Login7 {
    quint32 tdsVersion = 0;
    quint32 packetSize = 0;
    QString userName;
    QString password;
    QString database;

    // Nothing when the record is cut short or points outside itself.
    static std::optional<Login7> parse(const QByteArray& payload);
    // A name as the server repeats it (in a refusal or its log): its first 128 characters.
    static QString shown(const QString& name) { return name.left(128); }
};

} // namespace ws::tds
