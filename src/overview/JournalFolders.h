#pragma once

#include "overview/JournalFollower.h"

#include <QDate>
#include <QStringList>

#include <map>
#include <memory>

namespace ws::overview {

// The stations' journals: the folders named (each a station's journal folder, or a folder of
// such folders), the journal of the day of each station found in them, followed from one read
// to the next. A station without a journal of the day is shown by its latest one.
class JournalFolders {
public:
    struct Station {
        QString folder;  // the station's journal folder
        QString file;    // the journal file read
        bool today = false;
        StationDay day;
        QString problem; // why the file cannot be trusted or read; "" when it is intact
        bool broken = false; // it fails the chain check
    };
    struct Reading {
        QDateTime readAt;
        QList<Station> stations;
        QStringList problems; // folders that could not be read, and why
    };

    explicit JournalFolders(const QStringList& folders);

    Reading read(const QDateTime& now);

private:
    // The journal files of a folder, oldest day first.
    static QStringList journalFiles(const QString& folder);
    void readStation(const QString& folder, const QStringList& files, const QDate& day, Reading& reading);

    QStringList roots;
    std::map<QString, std::unique_ptr<JournalFollower>> followers;
};

} // namespace ws::overview
