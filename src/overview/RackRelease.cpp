/*
 * Produces the text that frees a held rack, for the page to show. With an embedded database path,
 * it is a labdb command line whose arguments are shell-quoted. Otherwise giveBack runs
 * racks::Rack's status update against a factory that only records statements, and returns the
 * first statement recorded.
 */
#include "overview/RackRelease.h"

#include "core/Laboratory.h"
#include "core/Session.h"
#include "db/ScriptedConnectionFactory.h"
#include "db/dbModule.h"
#include "overview/CollectedMessages.h"
#include "platform/SystemClock.h"
#include "racks/Rack.h"
#include "results/Operator.h"

#include <QRegularExpression>

namespace ws::overview {

QString RackRelease::command(const QString& embeddedPath, const QString& rackId, const QString& rack,
                             const QString& holder, const QString& station)
{
    if (!embeddedPath.isEmpty())
        return QStringLiteral("labdb rack %1 release %2").arg(shellQuoted(embeddedPath), shellQuoted(rack));
    return giveBack(rackId, holder, station);
}

QString RackRelease::giveBack(const QString& rackId, const QString& holder, const QString& station)
{
    bool numeric = false;
    // The holder must be a number that fits in qint16. Without one, or without a rack id, the
    // result is empty.
    const qint16 number = holder.toShort(&numeric);
    if (!numeric || rackId.isEmpty())
        return QString();
    // The text comes from the rack record itself, sent to a connection that only records it.
    core::Session session;
    session.ConnectString = QStringLiteral("recorded");
    CollectedMessages messages;
    db::ScriptedConnectionFactory recorder;
    db::dbModule db(session, messages, recorder);
    platform::SystemClock clock;
    // An empty station is recorded as "SCALE".
    const results::Operator holderAt{station.isEmpty() ? QStringLiteral("SCALE") : station, number, core::LabCode,
                                     QString()};
    racks::Rack held(db, session, messages, clock, holderAt);
    held.setRack_id(rackId);
    held.Rack_Status_Update(QStringLiteral("PUT"));
    // value(0) gives an empty string when the update recorded no statement.
    return recorder.statements.value(0);
}

QString RackRelease::shellQuoted(const QString& text)
{
    // A plain word stays bare. Anything else is single-quoted, with each quote inside written as
    // '\'', so "it's" becomes 'it'\''s'.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=+-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

} // namespace ws::overview
