/*
 * Serves the overview over HTTP from the latest readings of the journals and the laboratory
 * database. After construction, which sets up the routes, listen binds a socket and startReading
 * starts two ReadingLoops that call readJournals and readLaboratory on threads of their own. Each
 * reader does its slow work outside lock and only stores the result under it. readLaboratory asks
 * about the instruments that the last journal reading found. Request handlers build their answers
 * through overview() or report(), which take the same lock to see one consistent reading.
 */
#include "overview/OverviewServer.h"

#include "journal/VerificationHistory.h"
#include "journal/VerificationReport.h"
#include "overview/OverviewJson.h"
#include "overview/OverviewPage.h"
#include "overview/PromptListener.h"
#include "platform/Clock.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QTcpServer>

namespace ws::overview {

namespace {

// The verification report covers this many days up to today.
constexpr int ReportDays = 30;

// Every answer but the 404 goes through here, so the browser never shows a stored copy of the page
// or the JSON.
QHttpServerResponse answer(const QByteArray& type, const QByteArray& body)
{
    QHttpServerResponse response(type, body);
    // Always the state of now, never a copy kept by the browser.
    response.setHeader("Cache-Control", "no-store");
    return response;
}

} // namespace

OverviewServer::OverviewServer(const QStringList& journalFolders, const QString& connectString,
                               db::ConnectionFactory& connections, const platform::Clock& clock,
                               const Overview::Settings& settings)
    : clock(clock)
    , settings(settings)
    , journals(journalFolders)
    , laboratory(connectString, connections, clock)
{
    route();
}

bool OverviewServer::listen(const QHostAddress& address, quint16 port, QString& error)
{
    // The listener is a child of http. On a failed listen it is deleted at once, so nothing stays
    // bound to http.
    auto* server = new PromptListener(&http);
    if (!server->listen(address, port)) {
        error = server->errorString();
        delete server;
        return false;
    }
    http.bind(server);
    return true;
}

// This is the first bound listener's port, which shows the port the system chose when 0 was asked
// for; it is 0 before a listen succeeds.
quint16 OverviewServer::port() const
{
    const QList<QTcpServer*> servers = http.servers();
    return servers.isEmpty() ? 0 : servers.first()->serverPort();
}

void OverviewServer::startReading()
{
    // Read often enough that a reload shows what happened since the last one.
    const int interval = std::max(1000, settings.refreshSeconds * 1000 / 3);
    {
        const QMutexLocker locker(&lock);
        // askedAt is stamped under the lock before either loop starts, because request threads may
        // read laboratoryState at any time.
        laboratoryState.askedAt = clock.now();
    }
    journalLoop = std::make_unique<ReadingLoop>([this] { readJournals(); }, interval);
    laboratoryLoop = std::make_unique<ReadingLoop>([this] { readLaboratory(); }, interval);
}

bool OverviewServer::stopReading()
{
    // Both loops are asked to stop even when the first one fails to.
    const bool journalsStopped = !journalLoop || journalLoop->stop(ReadingLoop::StopWaitMs);
    const bool laboratoryStopped = !laboratoryLoop || laboratoryLoop->stop(ReadingLoop::StopWaitMs);
    // The loops are kept alive while a round still runs, so their objects are not destroyed under
    // a running thread.
    if (!journalsStopped || !laboratoryStopped)
        return false;
    journalLoop.reset();
    laboratoryLoop.reset();
    return true;
}

void OverviewServer::readJournals()
{
    // The journals are read without the lock, so requests are served while the read goes on.
    JournalFolders::Reading reading = journals.read(clock.now());
    QStringList seen;
    for (const JournalFolders::Station& station : reading.stations) {
        // Distinct, non-empty instrument names are kept, in station order.
        if (!station.day.instrument().isEmpty() && !seen.contains(station.day.instrument()))
            seen.append(station.day.instrument());
    }
    const QMutexLocker locker(&lock);
    journalReading = std::move(reading);
    instruments = seen;
}

void OverviewServer::readLaboratory()
{
    // The list is copied under the lock and the database is read without it, so a slow database
    // holds up neither requests nor journal reading.
    QStringList balances;
    {
        const QMutexLocker locker(&lock);
        balances = instruments;
    }
    LaboratoryState state = laboratory.read(balances);
    const QMutexLocker locker(&lock);
    laboratoryState = std::move(state);
}

Overview OverviewServer::overview() const
{
    const QMutexLocker locker(&lock);
    // The Overview is built under the lock, so the journal and laboratory readings in it are from
    // the same moment.
    return Overview(journalReading, laboratoryState, settings, clock.now());
}

QByteArray OverviewServer::page() const
{
    return OverviewPage::html(overview()).toUtf8();
}

QByteArray OverviewServer::json() const
{
    return QJsonDocument(OverviewJson::document(overview())).toJson(QJsonDocument::Indented);
}

QByteArray OverviewServer::report(const QString& folder) const
{
    QString instrument;
    {
        const QMutexLocker locker(&lock);
        // The folder must match a station's folder exactly as read; anything else gives an empty
        // body, which the route turns into a 404.
        const auto station = std::find_if(journalReading.stations.cbegin(), journalReading.stations.cend(),
                                          [&folder](const JournalFolders::Station& known) { return known.folder == folder; });
        if (station == journalReading.stations.cend())
            return QByteArray();
        instrument = station->day.instrument();
    }
    const QDateTime made = clock.now();
    // With ReportDays 30, first is today minus 29 days, so the report spans 30 days including
    // today.
    const journal::VerificationReport::Scope scope{instrument, made.date().addDays(1 - ReportDays), made.date()};
    journal::VerificationHistory history;
    history.readFolder(folder, scope.first, scope.last);
    history.keepInstrument(scope.instrument);
    return journal::VerificationReport::html(history.checks(), scope, made).toUtf8();
}

void OverviewServer::route()
{
    // HEAD is answered by the same handlers as GET.
    const auto methods = QHttpServerRequest::Method::Get | QHttpServerRequest::Method::Head;
    http.route("/", methods, [this](const QHttpServerRequest&) {
        return answer("text/html; charset=utf-8", page());
    });
    http.route("/api/overview", methods, [this](const QHttpServerRequest&) {
        return answer("application/json", json());
    });
    http.route("/verification", methods, [this](const QHttpServerRequest& request) {
        // FullyDecoded undoes the percent-encoding that OverviewPage::reportLink applied.
        const QByteArray body = report(request.query().queryItemValue(QStringLiteral("folder"), QUrl::FullyDecoded));
        if (body.isEmpty())
            return QHttpServerResponse("text/plain; charset=utf-8",
                                       "No station on the overview keeps its journal in that folder.\n",
                                       QHttpServerResponse::StatusCode::NotFound);
        return answer("text/html; charset=utf-8", body);
    });
}

} // namespace ws::overview
