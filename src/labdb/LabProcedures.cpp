/*
 * Implements the lab procedures on a LabDatabase's SQLite handle and registers them, with their
 * parameters and defaults, in a ProcedureCatalog. Each handler reads its arguments from
 * ProcedureArgs, reads or changes the sample, tracking and result tables, and answers with a
 * ResultTable. The writing handlers do their lookups and writes inside one SqliteTransaction and
 * refuse by throwing ProcedureRefusal before its commit is reached. A sample is found by lab id or
 * work-order number, and the latest run of a test is the one with the highest RUN_NO.
 */
#include "labdb/LabProcedures.h"

#include "core/Laboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/PasswordHasher.h"
#include "labdb/ProcedureCatalog.h"
#include "labdb/SqlError.h"
#include "labdb/SqlFunctions.h"
#include "labdb/SqliteTransaction.h"

namespace ws::labdb {

namespace {

using P = ProcedureParam;

// The ten screening rating columns in the order lab_testgroup_screen lists them. The query's
// result columns, the update's inserted values and the registered parameters all follow this
// order.
const QStringList kRatings{"APPEARANCE", "ODOR",    "BABBITT", "WHITE_METAL", "PRECIPITATE",
                           "SILT",       "DEBRIS",  "DIRT",    "H2O_FREE",    "H2O_EMUL"};

// A null password gets only the column names, with no rows. Otherwise each employee of the lab
// code who is not dismissed is checked in EMP_NUM order against the stored salt, rounds and hash,
// and the first match is the only row answered. When none match, the answer again has no rows.
ResultTable validatePassword(LabDatabase& db, const ProcedureArgs& args)
{
    ResultTable answer;
    answer.columns = QStringList{"EMP_NUM", "ISADMIN", "FIRSTNAME", "LASTNAME", "Qel_Func"};
    if (args.isNull("userpassword"))
        return answer;
    // The password is compared as sent: leading blanks belong to it.
    const QString password = args.value("userpassword").toString();
    const ResultTable candidates = db.sql().query(
        QStringLiteral("SELECT EMP_NUM, ISADMIN, FIRSTNAME, LASTNAME, FUNC_GROUP, PASSWORD_SALT, PASSWORD_HASH, "
                       "PASSWORD_ROUNDS FROM kavro_employees WHERE LAB_CODE = ? AND DISMISSED = 'N' ORDER BY EMP_NUM"),
        {args.text("labcode")});
    for (const QVariantList& row : candidates.rows) {
        // Arguments are password, salt (column 5), rounds (column 7) and hash (column 6); the
        // query's column order differs from this call's.
        if (PasswordHasher::matches(password, row.at(5).toByteArray(), row.at(7).toInt(), row.at(6).toByteArray())) {
            answer.rows.append(QVariantList{row.at(0), row.at(1), row.at(2), row.at(3), row.at(4)});
            break;
        }
    }
    return answer;
}

// The sample named by its lab id or, failing that, its work-order number ("lab number").
QVariantList findSample(LabDatabase& db, const ProcedureArgs& args, const QString& idName, const QString& numberName)
{
    const QString id = args.text(idName);
    // ?1 is bound to the id only when it is numeric text, otherwise to NULL, which switches the
    // lookup to the work-order number ?2. An id "123" looks for LAB_ID 123 alone, even when
    // nothing matches; an empty id or "A7" looks for WORK_ORDER_NO = the number argument.
    const ResultTable found = db.sql().query(
        QStringLiteral("SELECT LAB_ID, LAB_CODE, WORK_ORDER_NO FROM lab_samples WHERE LAB_ID = ?1 OR "
                       "(?1 IS NULL AND WORK_ORDER_NO = ?2)"),
        {SqlFunctions::isNumericText(id) ? QVariant(id.toLongLong()) : QVariant(), args.text(numberName)});
    // When several rows match, the first one SQLite returns is used.
    return found.rows.isEmpty() ? QVariantList() : found.rows.first();
}

// The latest run of a sample's test, or an empty list.
QVariantList latestRun(LabDatabase& db, qlonglong labId, const QString& testGroup)
{
    // Columns 0 to 3 are RUN_NO, STATUS, PRIORITY and DATE_COMPLETED; callers index them by
    // position.
    const ResultTable run = db.sql().query(
        QStringLiteral("SELECT RUN_NO, STATUS, PRIORITY, DATE_COMPLETED FROM lab_tracking WHERE LAB_ID = ? AND "
                       "TEST_GROUP = ? ORDER BY RUN_NO DESC LIMIT 1"),
        {labId, testGroup});
    return run.rows.isEmpty() ? QVariantList() : run.rows.first();
}

ResultTable screeningQuery(LabDatabase& db, const ProcedureArgs& args)
{
    const QStringList columns = QStringList{"LAB_ID", "RUN_NO", "TEST_GROUP", "STATUS", "PRIORITY"} + kRatings
        + QStringList{"STATUS_VISUAL", "STATUS_SPAT", "STATUS_IMAGE"};
    const QString status = args.text("status");
    // Only the newest run of the group for that lab id is answered, and only if the sample belongs
    // to the given lab code. An empty status is bound as NULL, so ?4 IS NULL drops the status
    // filter. The LEFT JOIN keeps a run that has no ratings yet: its ratings come back NULL and
    // its three statuses as -1.
    ResultTable found = db.sql().query(
        QStringLiteral("SELECT t.LAB_ID, t.RUN_NO, t.TEST_GROUP, t.STATUS, t.PRIORITY, x.APPEARANCE, x.ODOR, "
                       "x.BABBITT, x.WHITE_METAL, x.PRECIPITATE, x.SILT, x.DEBRIS, x.DIRT, x.H2O_FREE, x.H2O_EMUL, "
                       "COALESCE(x.STATUS_VISUAL, -1) AS STATUS_VISUAL, COALESCE(x.STATUS_SPAT, -1) AS STATUS_SPAT, "
                       "COALESCE(x.STATUS_IMAGE, -1) AS STATUS_IMAGE "
                       "FROM lab_tracking t JOIN lab_samples s ON s.LAB_ID = t.LAB_ID "
                       "LEFT JOIN lab_testgroup_screen x ON x.LAB_ID = t.LAB_ID AND x.RUN_NO = t.RUN_NO "
                       "WHERE t.LAB_ID = ?1 AND t.TEST_GROUP = ?2 AND s.LAB_CODE = ?3 AND (?4 IS NULL OR t.STATUS = ?4) "
                       "ORDER BY t.RUN_NO DESC LIMIT 1"),
        {args.number("labid").value_or(0), args.text("testgroup"), args.text("labcode"),
         status.isEmpty() ? QVariant() : QVariant(status)});
    // The column names are set from the fixed list, whatever names the query itself gives.
    found.columns = columns;
    return found;
}

ResultTable screeningUpdate(LabDatabase& db, const ProcedureArgs& args)
{
    const QStringList extra{"LAB_ID", "RUN_NO", "LAB_STATUS", "SAMPLE_PRIORITY"};
    const qlonglong labId = args.number("labid").value_or(0);
    // A missing run number falls back to run 1, and a missing lab id to 0, which finds no run.
    const qlonglong runNo = args.number("runno").value_or(1);
    const QString group = args.text("testgroup");
    // The run check, the ratings write and the status change are committed together; the refusal
    // below is thrown before commit.
    SqliteTransaction transaction(db.sql());
    const ResultTable run = db.sql().query(
        QStringLiteral("SELECT STATUS, PRIORITY FROM lab_tracking WHERE LAB_ID = ? AND TEST_GROUP = ? AND RUN_NO = ?"),
        {labId, group, runNo});
    if (run.rows.isEmpty())
        throw ProcedureRefusal(QStringLiteral("Sample %1 has no %2 test with run %3.").arg(labId).arg(group).arg(runNo));
    // The values are LAB_ID, RUN_NO, the ten ratings in kRatings order, the three statuses (-1
    // when absent) and the completion time, matching the 16 placeholders.
    QVariantList values{labId, runNo};
    for (const QString& rating : kRatings)
        values.append(args.value(rating.toLower()));
    values << args.number("status_visual").value_or(-1) << args.number("status_spat").value_or(-1)
           << args.number("status_image").value_or(-1) << db.now();
    // INSERT OR REPLACE overwrites a row that clashes on a unique key, so saving the ratings again
    // replaces the earlier ones.
    db.sql().exec(QStringLiteral("INSERT OR REPLACE INTO lab_testgroup_screen (LAB_ID, RUN_NO, APPEARANCE, ODOR, "
                                 "BABBITT, WHITE_METAL, PRECIPITATE, SILT, DEBRIS, DIRT, H2O_FREE, H2O_EMUL, "
                                 "STATUS_VISUAL, STATUS_SPAT, STATUS_IMAGE, DATE_COMPLETED) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  values);
    const bool completed = args.text("completed").compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    // Complete ratings wait for review: the test is pending, no longer ready.
    const QString status = completed ? QStringLiteral("PENDING") : run.rows.first().at(0).toString();
    // When not completed, the status read at the start is written back unchanged.
    db.sql().exec(QStringLiteral("UPDATE lab_tracking SET STATUS = ? WHERE LAB_ID = ? AND TEST_GROUP = ? AND RUN_NO = ?"),
                  {status, labId, group, runNo});
    transaction.commit();
    // The answer adds the run's status as written and its priority as read before the change.
    return ResultTable::message(0, QStringLiteral("Ratings of sample %1 saved.").arg(labId), extra,
                                {labId, runNo, status, run.rows.first().at(1)});
}

ResultTable testAction(LabDatabase& db, const ProcedureArgs& args)
{
    const QStringList extra{"LAB_ID", "RUN_NO", "LAB_STATUS", "SAMPLE_PRIORITY"};
    // The test group is taken as given; latestRun matches it exactly.
    const QString group = args.text("testgrp");
    const QString action = args.text("testaction");
    SqliteTransaction transaction(db.sql());
    // A sample can be named by labid or, if that is not numeric, by labnumber.
    const QVariantList sample = findSample(db, args, QStringLiteral("labid"), QStringLiteral("labnumber"));
    if (sample.isEmpty())
        throw ProcedureRefusal(QStringLiteral("Sample %1 was not found.")
                                   .arg(args.text("labnumber").isEmpty() ? args.text("labid") : args.text("labnumber")));
    const qlonglong labId = sample.at(0).toLongLong();
    const QVariantList run = latestRun(db, labId, group);
    if (run.isEmpty())
        throw ProcedureRefusal(QStringLiteral("Sample %1 has no %2 test.").arg(labId).arg(group));
    // The action is checked only after the sample and run lookups, so an unknown sample is
    // reported first.
    if (action.isEmpty())
        throw ProcedureRefusal(QStringLiteral("No test action was given."));
    // The action is logged against the latest run, then that run is closed as DONE with the same
    // employee and time.
    db.sql().exec(QStringLiteral("INSERT INTO lab_test_actions (LAB_ID, TEST_GROUP, RUN_NO, ACTION, EMP_NUM, "
                                 "DATE_CREATED) VALUES (?, ?, ?, ?, ?, ?)"),
                  {labId, group, run.at(0), action, args.value("empnum"), db.now()});
    db.sql().exec(QStringLiteral("UPDATE lab_tracking SET STATUS = 'DONE', TEST_ACTION = ?, EMP_NUM = ?, "
                                 "DATE_COMPLETED = ? WHERE LAB_ID = ? AND TEST_GROUP = ? AND RUN_NO = ?"),
                  {action, args.value("empnum"), db.now(), labId, group, run.at(0)});
    transaction.commit();
    return ResultTable::message(0, QStringLiteral("Test action %1 recorded for sample %2.").arg(action).arg(labId),
                                extra, {labId, run.at(0), QStringLiteral("DONE"), run.at(2)});
}

ResultTable insertTest(LabDatabase& db, const ProcedureArgs& args)
{
    const QStringList extra{"STATUS", "LAB_ID", "RUN_NO", "TEST_GROUP"};
    const QString group = args.text("testgrp");
    SqliteTransaction transaction(db.sql());
    // The sample is looked up here by labnumber; no id argument name is given.
    const QVariantList sample = findSample(db, args, QString(), QStringLiteral("labnumber"));
    if (sample.isEmpty())
        throw ProcedureRefusal(QStringLiteral("Sample %1 was not found.").arg(args.text("labnumber")));
    const qlonglong labId = sample.at(0).toLongLong();
    // The group must be listed in lab_test_groups; its row also gives the result table and whether
    // a weight is required.
    const ResultTable known = db.sql().query(
        QStringLiteral("SELECT TEST_GROUP, RESULT_TABLE, WEIGHT_REQUIRED FROM lab_test_groups WHERE TEST_GROUP = ?"),
        {group});
    if (known.rows.isEmpty())
        throw ProcedureRefusal(QStringLiteral("Test group %1 does not exist.").arg(group));
    const QVariantList last = latestRun(db, labId, group);
    // With no earlier run this is run 1, NORMAL; after run 2 it is run 3, a RETEST.
    const qlonglong runNo = last.isEmpty() ? 1 : last.at(0).toLongLong() + 1;
    const QString priority = runNo > 1 ? QStringLiteral("RETEST") : QStringLiteral("NORMAL");
    // Rows are written with the group name as lab_test_groups stores it, not as it was sent.
    const QString storedGroup = known.rows.first().at(0).toString();
    // The new run replaces the open one, which ends as by a test action: a sample has one
    // current run per test.
    db.sql().exec(QStringLiteral("UPDATE lab_tracking SET STATUS = 'DONE', TEST_ACTION = ?, DATE_COMPLETED = ? "
                                 "WHERE LAB_ID = ? AND TEST_GROUP = ? AND DATE_COMPLETED IS NULL"),
                  {args.value("class"), db.now(), labId, storedGroup});
    // The new run starts READY with the caller's comments.
    db.sql().exec(QStringLiteral("INSERT INTO lab_tracking (LAB_ID, TEST_GROUP, RUN_NO, STATUS, PRIORITY, DATE_ADDED, "
                                 "COMMENTS) VALUES (?, ?, ?, 'READY', ?, ?, ?)"),
                  {labId, storedGroup, runNo, priority, db.now(), args.value("comments")});
    const QString table = known.rows.first().at(1).toString();
    // A result row is made ahead only when WEIGHT_REQUIRED is 1 and a result table is named, in
    // lab_testgroup_ followed by that name.
    if (known.rows.first().at(2).toInt() == 1 && !table.isEmpty())
        db.sql().exec(QStringLiteral("INSERT INTO lab_testgroup_%1 (LAB_ID, RUN_NO) VALUES (?, ?)").arg(table),
                      {labId, runNo});
    transaction.commit();
    return ResultTable::message(0, QStringLiteral("Test %1 run %2 ordered for sample %3.").arg(storedGroup).arg(runNo).arg(labId),
                                extra, {QStringLiteral("READY"), labId, runNo, storedGroup});
}

ResultTable importParticleCounts(LabDatabase& db, const ProcedureArgs& args)
{
    const QStringList extra{"STATUS", "LAB_ID", "LAB_CODE", "RUN_NO"};
    // Seven size channels, in the order of the PC2M to PC200M columns they fill.
    static const QStringList counts{"pc2m", "pc5m", "pc15m", "pc25m", "pc50m", "pc100m", "pc200m"};
    SqliteTransaction transaction(db.sql());
    const QVariantList sample = findSample(db, args, QString(), QStringLiteral("labnumber"));
    if (sample.isEmpty())
        throw ProcedureRefusal(QStringLiteral("Sample %1 was not found.").arg(args.text("labnumber")));
    const qlonglong labId = sample.at(0).toLongLong();
    // Counts go to the latest PrtCount run; without one the import is refused.
    const QVariantList run = latestRun(db, labId, QStringLiteral("PrtCount"));
    if (run.isEmpty())
        throw ProcedureRefusal(QStringLiteral("Sample %1 has no PrtCount test.").arg(labId));
    bool complete = true;
    QVariantList values{labId, run.at(0), args.text("method"), args.text("instrumentid"), args.text("filename"),
                        args.text("samplevolume"), args.value("factorvolume")};
    for (const QString& name : counts) {
        const QString value = args.text(name);
        // Each count must be empty or numeric text: "12a" is refused, while "" only leaves the
        // result incomplete.
        if (!value.isEmpty() && !SqlFunctions::isNumericText(value))
            throw ProcedureRefusal(QStringLiteral("The count '%1' for %2 is not a number.").arg(value, name));
        // All seven counts must be present for DONE; one blank count leaves the run READY.
        complete = complete && !value.isEmpty();
        values.append(value);
    }
    const QString status = complete ? QStringLiteral("DONE") : QStringLiteral("READY");
    // With test = 'Y', nothing is written and the transaction is never committed, yet the answer
    // reports the status the import would have set.
    if (args.text("test").compare(QLatin1String("Y"), Qt::CaseInsensitive) != 0) {
        // DATE_COMPLETED is set only for a complete set of counts; otherwise it is NULL.
        values << args.value("empnum") << (complete ? QVariant(db.now()) : QVariant());
        db.sql().exec(QStringLiteral("INSERT OR REPLACE INTO lab_testgroup_prtcount (LAB_ID, RUN_NO, METHOD, "
                                     "INSTRUMENT_ID, FILE_NAME, SAMPLE_VOLUME, FACTOR_VOLUME, PC2M, PC5M, PC15M, "
                                     "PC25M, PC50M, PC100M, PC200M, EMP_NUM, DATE_COMPLETED) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      values);
        db.sql().exec(QStringLiteral("UPDATE lab_tracking SET STATUS = ?, DATE_COMPLETED = ?, EMP_NUM = ? "
                                     "WHERE LAB_ID = ? AND TEST_GROUP = 'PrtCount' AND RUN_NO = ?"),
                      {status, complete ? QVariant(db.now()) : QVariant(), args.value("empnum"), labId, run.at(0)});
        transaction.commit();
    }
    // sample.at(1) is the sample's LAB_CODE.
    return ResultTable::message(0, QStringLiteral("Particle counts of sample %1 imported.").arg(labId), extra,
                                {status, labId, sample.at(1), run.at(0)});
}

} // namespace

// An unknown employee number yields "employee" and the number instead of a name.
QString LabProcedures::employeeName(LabDatabase& db, qlonglong empNum)
{
    const ResultTable found = db.sql().query(
        QStringLiteral("SELECT FIRSTNAME || ' ' || LASTNAME FROM kavro_employees WHERE EMP_NUM = ?"), {empNum});
    if (found.rows.isEmpty())
        return QStringLiteral("employee %1").arg(empNum);
    return found.rows.first().at(0).toString();
}

// Registers each handler under the lab schema, with each parameter required, or optional with or
// without a default.
void LabProcedures::addTo(ProcedureCatalog& catalog)
{
    catalog.addProcedure("lab", "validate_password",
                         {optional("source", P::Text, "Qel"), required("UserPassword", P::Text),
                          required("labcode", P::Text)},
                         validatePassword);
    catalog.addProcedure("lab", "tgrp_query",
                         {required("testgroup", P::Text), required("labid", P::Int), required("labcode", P::Text),
                          optional("status", P::Text), optional("histories", P::Text, "N")},
                         screeningQuery);
    // One text parameter per rating is added, named by its column in lower case. screeningUpdate
    // reads it back under that same lowercased name.
    QList<P> screenParams{required("labid", P::Int), optional("saveaction", P::Text, "UPDATE"),
                          optional("testgroup", P::Text, "SCREEN")};
    for (const QString& rating : kRatings)
        screenParams.append(P{rating.toLower(), P::Text, false, {}});
    screenParams << optional("completed", P::Text, "N") << required("runno", P::Int)
                 << optional("status_visual", P::Int, -1) << optional("status_spat", P::Int, -1)
                 << optional("status_image", P::Int, -1);
    catalog.addProcedure("lab", "tgrp_Screen_upd", screenParams, screeningUpdate);
    // labnumber and labId are both optional, so either can name the sample; testAction refuses
    // when neither finds one.
    catalog.addProcedure("lab", "labtrack_testaction",
                         {optional("labnumber", P::Text), optional("labId", P::Text), required("empnum", P::Int),
                          optional("labcode", P::Text, core::LabCode), required("testgrp", P::Text),
                          required("testAction", P::Text)},
                         testAction);
    catalog.addProcedure("lab", "labtrack_inserttest",
                         {required("labnumber", P::Text), required("labcode", P::Text), required("testgrp", P::Text),
                          optional("class", P::Text), optional("comments", P::Text),
                          optional("return_status", P::Text, "N")},
                         insertTest);
    // The seven counts are declared as text; importParticleCounts checks each one itself and
    // quotes any value that is not a number.
    catalog.addProcedure("lab", "import_PC002",
                         {required("labnumber", P::Text), optional("instrumentid", P::Text, "PC002"),
                          optional("filename", P::Text), required("labcode", P::Text),
                          optional("method", P::Text, "ISO4406"), optional("sampleVolume", P::Text),
                          optional("factorVolume", P::Decimal, 1), optional("pc2m", P::Text),
                          optional("pc5m", P::Text), optional("pc15m", P::Text), optional("pc25m", P::Text),
                          optional("pc50m", P::Text), optional("pc100m", P::Text), optional("pc200m", P::Text),
                          required("empnum", P::Int), optional("test", P::Text, "N")},
                         importParticleCounts);
}

} // namespace ws::labdb
