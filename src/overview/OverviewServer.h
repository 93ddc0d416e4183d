#pragma once

#include "overview/JournalFolders.h"
#include "overview/LaboratoryReader.h"
#include "overview/Overview.h"
#include "overview/ReadingLoop.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QMutex>

#include <memory>

namespace ws::overview {

// The overview page served over HTTP, read only: "/" the page, "/api/overview" the same as JSON,
// "/verification?folder=F" the verification report of the station whose journal folder F is.
// The journals and the laboratory database are read on threads of their own; a request is
// answered from what they read last.
class OverviewServer {
public:
    OverviewServer(const QStringList& journalFolders, const QString& connectString, db::ConnectionFactory& connections,
                   const platform::Clock& clock, const Overview::Settings& settings);

    // Starts serving; false, with the reason in error, when the address cannot be listened on.
    bool listen(const QHostAddress& address, quint16 port, QString& error);
    quint16 port() const;
    // Reads the journals and the database over and over, each on its own thread.
    void startReading();
    // Ends that reading; false when a round still runs after a few seconds (a database that does
    // not answer), which the program's end must then not wait for.
    bool stopReading();

    // One reading of each, on the caller's thread.
    void readJournals();
    void readLaboratory();

    Overview overview() const;
    QByteArray page() const;
    QByteArray json() const;
    // The verification report of a station on the overview; empty for a folder that is not one.
    QByteArray report(const QString& folder) const;

private:
    void route();

    const platform::Clock& clock;
    const Overview::Settings settings;
    JournalFolders journals;
    LaboratoryReader laboratory;
    mutable QMutex lock;
    JournalFolders::Reading journalReading;
    LaboratoryState laboratoryState;
    QStringList instruments;
    QHttpServer http;
    std::unique_ptr<ReadingLoop> journalLoop;
    std::unique_ptr<ReadingLoop> laboratoryLoop;
};

} // namespace ws::overview
