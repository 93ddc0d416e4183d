/*
 * Implements the labrack procedures as SQL over the embedded tables of racks, samples, tracking
 * rows and test groups, and registers them in a ProcedureCatalog through addTo. Each procedure
 * reads its named arguments from ProcedureArgs and answers a ResultTable. acquisition and release
 * change a rack's holder inside a SqliteTransaction, and only the paths that write the update
 * reach commit. The rack and sample listings share kShownStatus, so a waiting test whose weight is
 * written shows the same status in both. release also writes a journal entry for every attempt,
 * including one naming no rack.
 */
#include "labdb/RackProcedures.h"

#include "labdb/LabDatabase.h"
#include "labdb/LabProcedures.h"
#include "labdb/LabSchema.h"
#include "labdb/ProcedureCatalog.h"
#include "labdb/SqliteDb.h"
#include "labdb/SqliteTransaction.h"

namespace ws::labdb {

namespace {

using P = ProcedureParam;

// A waiting test whose weight is written shows as done to the station.
const char* const kShownStatus = "CASE WHEN t.STATUS = 'READY' AND t.WEIGHED = 1 THEN 'DONE' ELSE t.STATUS END";

// Builds "name (number) at station X". The name comes from LabProcedures::employeeName for the
// user read as a number, and the number in brackets is the user's own text. For example, user 42
// at station W3 gives "<name> (42) at station W3".
QString holderText(LabDatabase& db, const QVariant& user, const QVariant& station)
{
    return QStringLiteral("%1 (%2) at station %3")
        .arg(LabProcedures::employeeName(db, user.toLongLong()), user.toString(), station.toString());
}

// GET takes a free rack, or a rack the caller already holds. PUT frees a rack the caller holds, or
// one that is already free. The ERROR values are 3 for an unknown rack, 4 for an unknown action, 1
// for a GET and 2 for a PUT on a rack someone else holds, and 0 when done. Every answer, refusals
// included, carries the extra columns with the rack's state at that point.
ResultTable acquisition(LabDatabase& db, const ProcedureArgs& args)
{
    // The time of taking tells apart two stations that hold a rack in the same name and code.
    const QStringList extra{"RACK_ID", "CURR_USER", "CURR_STATION", "CURRENT_RACK_STATUS", "DATE_ACQUIRED"};
    const qlonglong rackId = args.number("rack_id").value_or(0);
    const qlonglong employee = args.number("emp_num").value_or(0);
    const QString station = args.text("station");
    // The action is compared in upper case, so "get" and "Get" both work; the refusal message
    // quotes the action as it was given.
    const QString action = args.text("action").toUpper();
    // The transaction is opened before the rack is read, so the holder check and the update that
    // follows belong to one transaction.
    SqliteTransaction transaction(db.sql());
    const ResultTable rack = db.sql().query(
        QStringLiteral("SELECT RACK_DESC, CURR_USER, CURR_STATION, CURRENT_RACK_STATUS, DATE_ACQUIRED FROM "
                       "labrack_racks WHERE RACK_ID = ?"),
        {rackId});
    if (rack.rows.isEmpty())
        return ResultTable::message(3, QStringLiteral("Rack %1 does not exist.").arg(rackId), extra, {rackId});
    const QString desc = rack.rows.first().at(0).toString();
    const QVariant user = rack.rows.first().at(1);
    const QVariant holderStation = rack.rows.first().at(2);
    // A null CURR_USER alone marks the rack free, whatever CURR_STATION holds.
    const bool free = user.isNull();
    // The caller holds the rack only when both the employee number and the station match. The
    // stored station is trimmed and compared without case, so a stored "ws1 " matches a given
    // "WS1"; the given station is not trimmed.
    const bool heldByCaller = !free && user.toLongLong() == employee
        && holderStation.toString().trimmed().compare(station, Qt::CaseInsensitive) == 0;
    const QVariant acquiredBefore = rack.rows.first().at(4);
    // Fills the extra columns in the order of `extra`: rack id, user, station, status, time
    // acquired.
    const auto answer = [&](int error, const QString& message, const QVariant& u, const QVariant& s,
                            const QString& status, const QVariant& acquired) {
        return ResultTable::message(error, message, extra, {rackId, u, s, status, acquired});
    };
    if (action != QLatin1String("GET") && action != QLatin1String("PUT"))
        return answer(4, QStringLiteral("Unknown rack action '%1'; use GET or PUT.").arg(args.text("action")), user,
                      holderStation, rack.rows.first().at(3).toString(), acquiredBefore);
    // The same employee at a different station counts as someone else, so a GET gets error 1 and a
    // PUT gets error 2.
    if (!free && !heldByCaller) {
        const QString verb = action == QLatin1String("GET") ? QStringLiteral("is in use by")
                                                            : QStringLiteral("can only be released by");
        return answer(action == QLatin1String("GET") ? 1 : 2,
                      QStringLiteral("Rack %1 %2 %3.").arg(desc, verb, holderText(db, user, holderStation)), user,
                      holderStation, rack.rows.first().at(3).toString(), acquiredBefore);
    }
    // A GET by the current holder also lands here and rewrites DATE_ACQUIRED with the current
    // time.
    if (action == QLatin1String("GET")) {
        // As a read of the stored column gives it back.
        const QVariant acquired = SqliteDb::dateFrom(SqliteDb::dateText(db.now()));
        // The station is stored as given, untrimmed, and it is compared trimmed on the next call.
        db.sql().exec(QStringLiteral("UPDATE labrack_racks SET CURR_USER = ?, CURR_STATION = ?, "
                                     "CURRENT_RACK_STATUS = 'IN USE', DATE_ACQUIRED = ? WHERE RACK_ID = ?"),
                      {employee, station, acquired, rackId});
        transaction.commit();
        return answer(0, QStringLiteral("Rack %1 is held by %2.").arg(desc, holderText(db, employee, station)),
                      employee, station, QStringLiteral("IN USE"), acquired);
    }
    // A PUT on a rack that is already free reaches this line too and answers 0, rewriting the same
    // empty holder.
    db.sql().exec(QStringLiteral("UPDATE labrack_racks SET CURR_USER = NULL, CURR_STATION = NULL, "
                                 "CURRENT_RACK_STATUS = 'AVAILABLE', DATE_ACQUIRED = NULL WHERE RACK_ID = ?"),
                  {rackId});
    transaction.commit();
    // After a release, the user, station and time columns of the answer are null.
    return answer(0, QStringLiteral("Rack %1 has been released.").arg(desc), {}, {}, QStringLiteral("AVAILABLE"), {});
}

// Counts waiting, unfinished tests whose priority is not NORMAL, on racked samples of the lab, one
// row per priority. SAMPLE_COUNT counts the tests and RACK_COUNT the distinct racks they sit on. A
// null ?2 covers all groups, a ?3 of 0 covers any group and a nonzero ?3 only groups needing a
// weight, and a null ?4 takes weighed and unweighed tests alike. Rows run CRITICAL, URGENT, RUSH,
// RETEST, then any other priority alphabetically.
ResultTable rackPriorities(LabDatabase& db, const ProcedureArgs& args)
{
    return db.sql().query(
        QStringLiteral(
            "SELECT t.PRIORITY AS PRIORITY, COUNT(*) AS SAMPLE_COUNT, COUNT(DISTINCT s.RACK_ID) AS RACK_COUNT "
            "FROM lab_tracking t JOIN lab_samples s ON s.LAB_ID = t.LAB_ID "
            "JOIN lab_test_groups g ON g.TEST_GROUP = t.TEST_GROUP "
            "WHERE s.LAB_CODE = ?1 AND s.RACK_ID IS NOT NULL AND (?2 IS NULL OR t.TEST_GROUP = ?2) "
            "AND t.STATUS = 'READY' AND t.DATE_COMPLETED IS NULL AND t.PRIORITY <> 'NORMAL' "
            "AND (?3 = 0 OR g.WEIGHT_REQUIRED = 1) AND (?4 IS NULL OR t.WEIGHED = ?4) "
            "GROUP BY t.PRIORITY "
            "ORDER BY CASE t.PRIORITY WHEN 'CRITICAL' THEN 1 WHEN 'URGENT' THEN 2 WHEN 'RUSH' THEN 3 "
            "WHEN 'RETEST' THEN 4 ELSE 5 END, t.PRIORITY"),
        {args.text("lab_code"), args.value("test_group"), args.number("weight_required").value_or(0),
         args.value("isweighed")});
}

// Builds one filter on numbered parameter `slot` against the test's rating in `column` of
// lab_testgroup_screen, for the same lab id and run. A test with no screen row compares as -1, and
// a null parameter turns the filter off. For example, screenFilter("STATUS_SPAT", 6) yields "AND
// (?6 IS NULL OR COALESCE((SELECT x.STATUS_SPAT ...), -1) = ?6) ".
QString screenFilter(const char* column, int slot)
{
    return QStringLiteral("AND (?%2 IS NULL OR COALESCE((SELECT x.%1 FROM lab_testgroup_screen x WHERE "
                          "x.LAB_ID = t.LAB_ID AND x.RUN_NO = t.RUN_NO), -1) = ?%2) ")
        .arg(QLatin1String(column))
        .arg(slot);
}

// The racks with waiting tests, each test counted over the filters given. The screening
// stations filter on each test's ratings; the others read the counts kept per rack.
ResultTable outstandingRacks(LabDatabase& db, const ProcedureArgs& args)
{
    // An empty text becomes a null QVariant, so the "?n IS NULL" tests in the SQL and the isNull
    // checks below turn that filter off.
    const QVariant priority = args.text("priority").isEmpty() ? QVariant() : QVariant(args.text("priority"));
    const QVariant group = args.text("test_group").isEmpty() ? QVariant() : QVariant(args.text("test_group"));
    const bool weightRequired = args.number("weight_required").value_or(0) != 0;
    // Either rating given switches to the per-test query; a rating left null in that query is not
    // filtered.
    if (!args.isNull("spat") || !args.isNull("visual")) {
        // Groups the counted tests by rack; RECEIVED_DATETIME is the earliest receipt among a
        // rack's counted tests. The numbered placeholders ?1 to ?7 must keep the order of the
        // value list passed to the query.
        const QString sql =
            QStringLiteral(
                "SELECT r.RACK_ID, r.RACK_DESC, r.CURRENT_RACK_STATUS, r.CURR_USER, r.CURR_STATION, "
                "COUNT(*) AS SAMPLE_COUNT, MIN(s.RECEIVED_DATETIME) AS RECEIVED_DATETIME "
                "FROM lab_tracking t JOIN lab_samples s ON s.LAB_ID = t.LAB_ID "
                "JOIN labrack_racks r ON r.RACK_ID = s.RACK_ID "
                "JOIN lab_test_groups g ON g.TEST_GROUP = t.TEST_GROUP "
                "WHERE r.LAB_CODE = ?1 AND (?2 IS NULL OR t.TEST_GROUP = ?2) AND (?3 IS NULL OR t.PRIORITY = ?3) "
                "AND t.STATUS = 'READY' AND t.DATE_COMPLETED IS NULL "
                "AND (?4 = 0 OR g.WEIGHT_REQUIRED = 1) AND (?5 IS NULL OR t.WEIGHED = ?5) ")
            + screenFilter("STATUS_SPAT", 6) + screenFilter("STATUS_VISUAL", 7)
            + QStringLiteral("GROUP BY r.RACK_ID ORDER BY r.RACK_DESC");
        // The values bind in this order: lab code, group, priority, weight flag as 0 or 1,
        // isweighed, spat, visual.
        return db.sql().query(sql, {args.text("lab_code"), group, priority, weightRequired ? 1 : 0,
                                    args.value("isweighed"), args.value("spat"), args.value("visual")});
    }
    // Only the filters given go into the text, so that the kept counts are read by their key.
    QString sql = QStringLiteral(
        "SELECT r.RACK_ID, r.RACK_DESC, r.CURRENT_RACK_STATUS, r.CURR_USER, r.CURR_STATION, "
        "SUM(w.SAMPLE_COUNT) AS SAMPLE_COUNT, MIN(w.RECEIVED_DATETIME) AS RECEIVED_DATETIME "
        "FROM labrack_waiting w JOIN labrack_racks r ON r.RACK_ID = w.RACK_ID "
        "JOIN lab_test_groups g ON g.TEST_GROUP = w.TEST_GROUP "
        "WHERE r.LAB_CODE = ? ");
    // The list grows in step with the "?" added to the text, so the n-th placeholder takes the
    // n-th value.
    QVariantList params{args.text("lab_code")};
    // Appends a condition and its value together, so the text and the parameter list cannot get
    // out of step.
    const auto filter = [&](const char* condition, const QVariant& value) {
        sql += QLatin1String(condition);
        params.append(value);
    };
    if (!group.isNull())
        filter("AND w.TEST_GROUP = ? ", group);
    if (!args.isNull("isweighed"))
        filter("AND w.WEIGHED = ? ", args.value("isweighed"));
    if (!priority.isNull())
        filter("AND w.PRIORITY = ? ", priority);
    // This condition binds nothing, so it is appended without a value.
    if (weightRequired)
        sql += QStringLiteral("AND g.WEIGHT_REQUIRED = 1 ");
    // SAMPLE_COUNT adds up the kept counts of every labrack_waiting row of the rack that passed
    // the filters.
    sql += QStringLiteral("GROUP BY w.RACK_ID ORDER BY r.RACK_DESC");
    return db.sql().query(sql, params);
}

// Lists the rack named by its description, position by position, each with the highest run of the
// given test group. A position whose sample has no run of that group drops out. A showweighed of
// 1, the default, keeps completed runs, and 0 hides them. A nonzero weight_required keeps only
// groups that need a weight. STATUS follows kShownStatus, and WEIGHT comes from
// LabSchema::storedWeightOf for alias t.
ResultTable rackTests(LabDatabase& db, const ProcedureArgs& args)
{
    return db.sql().query(
        QStringLiteral(
            "SELECT r.RACK_ID, r.RACK_DESC, r.CURRENT_RACK_STATUS, r.CURR_USER, r.CURR_STATION, r.DATE_ACQUIRED, "
            "s.POSITION, s.LAB_ID, s.LAB_CODE, s.WORK_ORDER_NO, s.COMPONENT_CODE, s.RECEIVED_DATETIME, "
            "s.KV40_ACTUAL, s.KV40_FLUID, s.DOPICTURE, t.TEST_GROUP, t.RUN_NO, t.PRIORITY, ")
            + QLatin1String(kShownStatus)
            + QStringLiteral(
                " AS STATUS, g.DESIRED_WEIGHT, ")
            + LabSchema::storedWeightOf(QStringLiteral("t"))
            + QStringLiteral(
                " AS WEIGHT "
                // CROSS JOIN keeps this order: one rack, its positions, their tests. A position
                // shows its sample's current run only: earlier runs would take the next slots.
                "FROM labrack_racks r CROSS JOIN lab_samples s ON s.RACK_ID = r.RACK_ID "
                "CROSS JOIN lab_tracking t ON t.LAB_ID = s.LAB_ID AND t.TEST_GROUP = ?2 "
                "AND t.RUN_NO = (SELECT MAX(c.RUN_NO) FROM lab_tracking c WHERE c.LAB_ID = s.LAB_ID "
                "AND c.TEST_GROUP = ?2) "
                "JOIN lab_test_groups g ON g.TEST_GROUP = t.TEST_GROUP "
                "WHERE r.RACK_DESC = ?1 AND (?3 = 0 OR g.WEIGHT_REQUIRED = 1) "
                "AND (?4 = 1 OR t.DATE_COMPLETED IS NULL) "
                "ORDER BY s.POSITION"),
        {args.text("rack_desc"), args.text("test_group"), args.number("weight_required").value_or(0),
         args.number("showweighed").value_or(1)});
}

// Finds one sample's rack and position. The sample is named by lab_id when that is given;
// otherwise it is the lab id of the sample carrying the work order number. Of its unfinished tests
// that pass the filters, only the one with the highest run comes back. A showweighed of 0 keeps
// only unweighed tests. The status filter compares the stored STATUS, not the shown one, so a
// READY test with its weight written, shown as DONE, still matches "READY".
ResultTable rackOfSample(LabDatabase& db, const ProcedureArgs& args)
{
    const QVariant group = args.text("test_group").isEmpty() ? QVariant() : QVariant(args.text("test_group"));
    const QVariant status = args.text("status").isEmpty() ? QVariant() : QVariant(args.text("status"));
    return db.sql().query(
        QStringLiteral(
            "SELECT r.RACK_ID, r.RACK_DESC, s.POSITION, s.LAB_ID, s.WORK_ORDER_NO, t.TEST_GROUP, t.RUN_NO, "
            "t.PRIORITY, ")
            + QLatin1String(kShownStatus)
            + QStringLiteral(
                " AS STATUS FROM lab_samples s JOIN labrack_racks r ON r.RACK_ID = s.RACK_ID "
                "JOIN lab_tracking t ON t.LAB_ID = s.LAB_ID "
                "JOIN lab_test_groups g ON g.TEST_GROUP = t.TEST_GROUP "
                "WHERE s.LAB_ID = COALESCE(?3, (SELECT LAB_ID FROM lab_samples WHERE WORK_ORDER_NO = ?1)) "
                "AND s.LAB_CODE = ?2 AND (?4 IS NULL OR t.TEST_GROUP = ?4) AND (?5 = 0 OR g.WEIGHT_REQUIRED = 1) "
                "AND (?6 = 1 OR t.WEIGHED = 0) AND (?7 IS NULL OR t.STATUS = ?7) AND t.DATE_COMPLETED IS NULL "
                "ORDER BY t.RUN_NO DESC LIMIT 1"),
        {args.text("lab_number"), args.text("lab_code"), args.value("lab_id"), group,
         args.number("weight_required").value_or(0), args.number("showweighed").value_or(1), status});
}

// Outstanding tests per test group: COUNT waiting, TOBEWEIGHED of those still without a weight,
// ISWEIGHED whether the group is weighed at all. Only groups with something to do are listed.
ResultTable testGroupCount(LabDatabase& db, const QVariantList& args)
{
    // Arguments are positional: 0 is the lab code (trimmed) and 1 is the test group. QList::value
    // gives a null QVariant past the end, so a missing or blank group covers all groups. Under the
    // HAVING clause, a weighed group with 5 waiting tests that are all weighed has TOBEWEIGHED 0
    // and is left out.
    const QVariant group = args.value(1).toString().trimmed().isEmpty() ? QVariant() : args.value(1);
    return db.sql().query(
        QStringLiteral(
            "SELECT g.TEST_GROUP AS TEST_GROUP, COUNT(*) AS COUNT, "
            "SUM(CASE WHEN t.WEIGHED = 0 THEN 1 ELSE 0 END) AS TOBEWEIGHED, g.WEIGHT_REQUIRED AS ISWEIGHED "
            "FROM lab_test_groups g JOIN lab_tracking t ON t.TEST_GROUP = g.TEST_GROUP "
            "JOIN lab_samples s ON s.LAB_ID = t.LAB_ID "
            "WHERE s.LAB_CODE = ?1 AND t.STATUS = 'READY' AND t.DATE_COMPLETED IS NULL "
            "AND (?2 IS NULL OR g.TEST_GROUP = ?2) "
            "GROUP BY g.TEST_GROUP "
            "HAVING g.WEIGHT_REQUIRED = 0 OR SUM(CASE WHEN t.WEIGHED = 0 THEN 1 ELSE 0 END) > 0 "
            "ORDER BY g.SORT_ORDER, g.TEST_GROUP"),
        {args.value(0).toString().trimmed(), group});
}

} // namespace

// The lookup and the update run in a lambda, so its transaction is finished before the journal
// entry below is written. Unknown racks, racks not held and released racks are all recorded the
// same way. A rack that was not held answers found = true.
RackRelease RackProcedures::release(LabDatabase& db, const QString& rack, const QString& by, const QString& reason)
{
    const RackRelease released = [&]() -> RackRelease {
        SqliteTransaction transaction(db.sql());
        const ResultTable found = db.sql().query(
            QStringLiteral("SELECT RACK_ID, RACK_DESC, CURR_USER, CURR_STATION FROM labrack_racks "
                           "WHERE CAST(RACK_ID AS TEXT) = ?1 OR RACK_DESC = ?1"),
            {rack.trimmed()});
        if (found.rows.isEmpty())
            return {false, QStringLiteral("There is no rack \"%1\".").arg(rack)};
        const QVariantList& row = found.rows.first();
        const QString named = QStringLiteral("%1 (%2)").arg(row.at(1).toString(), row.at(0).toString());
        if (row.at(2).isNull())
            return {true, QStringLiteral("Rack %1 was not held.").arg(named)};
        db.sql().exec(QStringLiteral("UPDATE labrack_racks SET CURR_USER = NULL, CURR_STATION = NULL, "
                                     "CURRENT_RACK_STATUS = 'AVAILABLE', DATE_ACQUIRED = NULL WHERE RACK_ID = ?"),
                      {row.at(0)});
        transaction.commit();
        return {true, QStringLiteral("Rack %1 released; it was held by %2.")
                          .arg(named, holderText(db, row.at(2), row.at(3)))};
    }();
    // The journal entry keeps the rack text, the reason and `by` as the caller gave them, with the
    // message of the outcome.
    db.record(QStringLiteral("labdb rack release %1 --reason \"%2\" (by %3)").arg(rack, reason, by), released.message);
    return released;
}

// Registers each procedure under the labrack database by the name callers use, with its parameters
// marked required or optional, the optional ones with their defaults. TBL_TestGroup_Count is
// registered as a table function, whose arguments come as a positional list.
void RackProcedures::addTo(ProcedureCatalog& catalog)
{
    catalog.addProcedure("labrack", "rack_acquisition_upd",
                         {required("rack_id", P::Int), required("emp_num", P::Int), required("station", P::Text),
                          required("action", P::Text)},
                         acquisition);
    catalog.addProcedure("labrack", "get_rack_priority",
                         {required("lab_code", P::Text), optional("test_group", P::Text), optional("spat", P::Int, 0),
                          optional("visual", P::Int, 0), optional("weight_required", P::Int, 0),
                          optional("isWeighed", P::Int), optional("test", P::Int, 0)},
                         rackPriorities);
    catalog.addProcedure("labrack", "outstanding_racks",
                         {required("lab_code", P::Text), optional("test_group", P::Text), optional("priority", P::Text),
                          optional("weight_required", P::Int, 0), optional("isWeighed", P::Int),
                          optional("spat", P::Int), optional("visual", P::Int)},
                         outstandingRacks);
    catalog.addProcedure("labrack", "outstanding_rackTests",
                         {required("rack_desc", P::Text), required("test_group", P::Text),
                          optional("weight_required", P::Int, 0), optional("showWeighed", P::Int, 1)},
                         rackTests);
    catalog.addProcedure("labrack", "Get_RackSample",
                         {required("lab_number", P::Text), required("lab_code", P::Text), optional("lab_id", P::Int),
                          optional("test_group", P::Text), optional("weight_required", P::Int, 0),
                          optional("showWeighed", P::Int, 1), optional("status", P::Text),
                          optional("test", P::Text, "n")},
                         rackOfSample);
    catalog.addTableFunction("TBL_TestGroup_Count", testGroupCount);
}

} // namespace ws::labdb
