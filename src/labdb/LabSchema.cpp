/*
 * Builds the SQLite schema of the laboratory's databases and brings older files up to date. create
 * joins three parts into one script: the fixed tables, a result table with two weight triggers for
 * each weighed test group of the instrument catalogue, and the labrack_waiting counts with their
 * triggers. It then records the format number in labdb_info. upgrade reads that number and, in one
 * transaction, applies the step from format 1 to 2 and then the one from 2 to 3. storedWeightOf
 * walks the same weighed tables as create, so both list the same groups, and the helpers paste
 * their arguments into SQL text as written.
 */
#include "labdb/LabSchema.h"

#include "instruments/Catalogue.h"
#include "labdb/SqliteDb.h"
#include "labdb/SqliteTransaction.h"

namespace ws::labdb {

namespace {

// Text columns compare without regard to case, as on the laboratory's server.
const char* const kTables = R"SQL(
CREATE TABLE labdb_info (
    NAME  TEXT PRIMARY KEY,
    VALUE TEXT);

CREATE TABLE labdb_faults (
    ID        INTEGER PRIMARY KEY,
    KIND      TEXT NOT NULL,
    MATCH     TEXT NOT NULL DEFAULT '',
    NUMBER    INTEGER NOT NULL,
    MESSAGE   TEXT NOT NULL,
    REMAINING INTEGER,
    AFTER_ROWS   INTEGER,
    LATER_RESULT INTEGER NOT NULL DEFAULT 0);

CREATE TABLE labdb_accounts (
    NAME            TEXT COLLATE NOCASE PRIMARY KEY,
    PASSWORD_SALT   BLOB NOT NULL,
    PASSWORD_HASH   BLOB NOT NULL,
    PASSWORD_ROUNDS INTEGER NOT NULL);

CREATE TABLE kavro_employees (
    EMP_NUM         INTEGER PRIMARY KEY,
    FIRSTNAME       TEXT COLLATE NOCASE NOT NULL,
    LASTNAME        TEXT COLLATE NOCASE NOT NULL,
    LAB_CODE        TEXT COLLATE NOCASE NOT NULL,
    FUNC_GROUP      TEXT COLLATE NOCASE,
    JOB_DESC        TEXT COLLATE NOCASE,
    SUPERVISOR_ID   INTEGER,
    DISMISSED       TEXT COLLATE NOCASE NOT NULL DEFAULT 'N',
    ISADMIN         INTEGER NOT NULL DEFAULT 0,
    PASSWORD_SALT   BLOB NOT NULL,
    PASSWORD_HASH   BLOB NOT NULL,
    PASSWORD_ROUNDS INTEGER NOT NULL);
CREATE INDEX kavro_employees_lab ON kavro_employees (LAB_CODE, DISMISSED);

CREATE VIEW kavro_view_employees AS
    SELECT EMP_NUM, FIRSTNAME, LASTNAME, FIRSTNAME || ' ' || LASTNAME AS FULL_NAME, LAB_CODE,
           FUNC_GROUP, FUNC_GROUP AS Qel_Func, JOB_DESC, SUPERVISOR_ID, DISMISSED, ISADMIN
    FROM kavro_employees;

CREATE TABLE sop_documents (
    DOC_ID     TEXT COLLATE NOCASE PRIMARY KEY,
    DOC_TYPE   TEXT COLLATE NOCASE,
    Test_Group TEXT COLLATE NOCASE,
    TITLE      TEXT COLLATE NOCASE);

CREATE TABLE lab_test_groups (
    TEST_GROUP      TEXT COLLATE NOCASE PRIMARY KEY,
    RESULT_TABLE    TEXT COLLATE NOCASE,
    WEIGHT_REQUIRED INTEGER NOT NULL DEFAULT 0,
    DESIRED_WEIGHT  TEXT,
    SORT_ORDER      INTEGER NOT NULL DEFAULT 0);

CREATE TABLE lab_samples (
    LAB_ID            INTEGER PRIMARY KEY,
    LAB_CODE          TEXT COLLATE NOCASE NOT NULL,
    WORK_ORDER_NO     TEXT COLLATE NOCASE NOT NULL UNIQUE,
    RACK_ID           INTEGER,
    POSITION          INTEGER,
    COMPONENT_CODE    TEXT COLLATE NOCASE,
    RECEIVED_DATETIME DATETIME,
    KV40_ACTUAL       REAL,
    KV40_FLUID        REAL,
    DOPICTURE         INTEGER NOT NULL DEFAULT 0);
CREATE INDEX lab_samples_rack ON lab_samples (RACK_ID, POSITION);

CREATE TABLE lab_tracking (
    LAB_ID         INTEGER NOT NULL,
    TEST_GROUP     TEXT COLLATE NOCASE NOT NULL,
    RUN_NO         INTEGER NOT NULL DEFAULT 1,
    STATUS         TEXT COLLATE NOCASE NOT NULL,
    PRIORITY       TEXT COLLATE NOCASE NOT NULL DEFAULT 'NORMAL',
    WEIGHT         TEXT,
    WEIGHED        INTEGER NOT NULL DEFAULT 0,
    EMP_NUM        INTEGER,
    DATE_ADDED     DATETIME,
    DATE_COMPLETED DATETIME,
    TEST_ACTION    TEXT COLLATE NOCASE,
    COMMENTS       TEXT,
    PRIMARY KEY (LAB_ID, TEST_GROUP, RUN_NO));
CREATE INDEX lab_tracking_waiting ON lab_tracking (TEST_GROUP, STATUS, WEIGHED, PRIORITY);

CREATE TABLE lab_test_actions (
    ID           INTEGER PRIMARY KEY,
    LAB_ID       INTEGER NOT NULL,
    TEST_GROUP   TEXT COLLATE NOCASE NOT NULL,
    RUN_NO       INTEGER,
    ACTION       TEXT COLLATE NOCASE NOT NULL,
    EMP_NUM      INTEGER,
    DATE_CREATED DATETIME NOT NULL);

CREATE TABLE lab_testgroup_screen (
    LAB_ID INTEGER NOT NULL, RUN_NO INTEGER NOT NULL,
    APPEARANCE TEXT, ODOR TEXT, BABBITT TEXT, WHITE_METAL TEXT, PRECIPITATE TEXT, SILT TEXT,
    DEBRIS TEXT, DIRT TEXT, H2O_FREE TEXT, H2O_EMUL TEXT,
    STATUS_VISUAL INTEGER NOT NULL DEFAULT -1, STATUS_SPAT INTEGER NOT NULL DEFAULT -1,
    STATUS_IMAGE INTEGER NOT NULL DEFAULT -1,
    EMP_NUM INTEGER, DATE_COMPLETED DATETIME,
    PRIMARY KEY (LAB_ID, RUN_NO));

CREATE TABLE lab_testgroup_prtcount (
    LAB_ID INTEGER NOT NULL, RUN_NO INTEGER NOT NULL,
    METHOD TEXT, INSTRUMENT_ID TEXT, FILE_NAME TEXT, SAMPLE_VOLUME TEXT, FACTOR_VOLUME REAL,
    PC2M TEXT, PC5M TEXT, PC15M TEXT, PC25M TEXT, PC50M TEXT, PC100M TEXT, PC200M TEXT,
    EMP_NUM INTEGER, DATE_COMPLETED DATETIME,
    PRIMARY KEY (LAB_ID, RUN_NO));

CREATE TABLE labrack_racks (
    RACK_ID             INTEGER PRIMARY KEY,
    RACK_DESC           TEXT COLLATE NOCASE NOT NULL UNIQUE,
    LAB_CODE            TEXT COLLATE NOCASE NOT NULL,
    CURRENT_RACK_STATUS TEXT,
    CURR_USER           INTEGER,
    CURR_STATION        TEXT COLLATE NOCASE,
    DATE_ACQUIRED       DATETIME);

CREATE TABLE labrack_instruments (
    INSTRUMENT_ID TEXT COLLATE NOCASE PRIMARY KEY,
    TEST_GROUP    TEXT COLLATE NOCASE NOT NULL,
    DESCRIPTION   TEXT,
    CAPACITY      INTEGER NOT NULL,
    BATCH_PREFIX  TEXT NOT NULL);

CREATE TABLE labrack_instrument_batch_log (
    BATCH_ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    BATCH          TEXT COLLATE NOCASE NOT NULL,
    INSTRUMENT_ID  TEXT COLLATE NOCASE NOT NULL,
    TEST_GROUP     TEXT COLLATE NOCASE NOT NULL,
    LAB_CODE       TEXT COLLATE NOCASE NOT NULL,
    SAMPLE_COUNT   INTEGER NOT NULL DEFAULT 0,
    EMP_NUM        INTEGER,
    DATE_CREATED   DATETIME NOT NULL,
    DATE_UPDATED   DATETIME,
    DATE_COMPLETED DATETIME,
    fileName       TEXT,
    COMPLETED_BY   TEXT);
CREATE INDEX labrack_batch_open ON labrack_instrument_batch_log (TEST_GROUP, LAB_CODE, DATE_COMPLETED);
CREATE INDEX labrack_batch_instrument ON labrack_instrument_batch_log (INSTRUMENT_ID, DATE_COMPLETED);

CREATE TABLE labrack_batch_samples (
    BATCH_ID    INTEGER NOT NULL,
    POSITION    INTEGER NOT NULL,
    SAMPLE_ID   TEXT COLLATE NOCASE,
    SAMPLE_TYPE TEXT COLLATE NOCASE,
    WEIGHT      TEXT,
    EMP_NUM     TEXT,
    EXTRA       TEXT,
    EXTRA_1     TEXT,
    PRIMARY KEY (BATCH_ID, POSITION));

CREATE TABLE labrack_instrument_checkStd (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    INSTRUMENT_ID TEXT COLLATE NOCASE NOT NULL,
    LAB_CODE      TEXT COLLATE NOCASE NOT NULL,
    DATE_CREATED  DATETIME NOT NULL,
    EMP_NUM       INTEGER,
    STATUS        TEXT COLLATE NOCASE NOT NULL,
    RESULT        TEXT);
CREATE INDEX labrack_checks ON labrack_instrument_checkStd (INSTRUMENT_ID, LAB_CODE, STATUS, DATE_CREATED);

CREATE TABLE labrack_batchfile_directory (
    INSTRUMENT_ID TEXT COLLATE NOCASE NOT NULL,
    TEST_GROUP    TEXT COLLATE NOCASE NOT NULL,
    LOCATION      TEXT NOT NULL,
    PRIMARY KEY (INSTRUMENT_ID, TEST_GROUP));

CREATE TABLE labrack_Lab_Software_Settings (
    SOFTWARE_ID   INTEGER NOT NULL,
    SOFTWARE_NAME TEXT COLLATE NOCASE NOT NULL,
    SETTING       TEXT COLLATE NOCASE NOT NULL,
    VALUE         TEXT,
    DESCRIPTION   TEXT,
    TYPE          TEXT,
    PRIMARY KEY (SOFTWARE_ID, SETTING));
)SQL";

// A result written into (or cleared from) a test group's table marks the tracking row of the
// same sample and run as weighed (or not), which is what the counts and racks follow.
QString weighedTrigger(const QString& table, const QString& testGroup)
{
    // The same body serves both the insert and the update trigger. WEIGHED becomes 1 when the new
    // weight holds any text besides blanks and 0 otherwise, so a weight of '  ' or NULL counts as
    // not weighed. The test group is pasted in as a quoted literal and compared with the NOCASE
    // column of lab_tracking, so its case need not match.
    const QString body = QStringLiteral(
        " BEGIN UPDATE lab_tracking SET WEIGHED = (NEW.WEIGHT IS NOT NULL AND trim(NEW.WEIGHT) <> '')"
        " WHERE LAB_ID = NEW.LAB_ID AND RUN_NO = NEW.RUN_NO AND TEST_GROUP = '%1'; END;\n")
                             .arg(testGroup);
    // The result table shares the key (LAB_ID, RUN_NO) of a test run, which together with the
    // group in the trigger body names one tracking row. The update trigger fires only when WEIGHT
    // is among the columns set, so writing RESULT alone leaves WEIGHED as it was.
    return QStringLiteral("CREATE TABLE %1 (LAB_ID INTEGER NOT NULL, RUN_NO INTEGER NOT NULL, WEIGHT TEXT,"
                          " EMP_NUM INTEGER, RESULT TEXT, DATE_COMPLETED DATETIME, PRIMARY KEY (LAB_ID, RUN_NO));\n")
               .arg(table)
        + QStringLiteral("CREATE TRIGGER %1_set AFTER UPDATE OF WEIGHT ON %1").arg(table) + body
        + QStringLiteral("CREATE TRIGGER %1_new AFTER INSERT ON %1").arg(table) + body;
}

// The waiting tests (status READY, not completed) of the racks, counted per test group, weighed
// flag, rack and priority and kept by triggers, so that the list of waiting racks reads a few
// rows per rack instead of every waiting test of the laboratory.
const char* const kWaitingTable = R"SQL(
CREATE TABLE IF NOT EXISTS labrack_waiting (
    TEST_GROUP        TEXT COLLATE NOCASE NOT NULL,
    WEIGHED           INTEGER NOT NULL,
    RACK_ID           INTEGER NOT NULL,
    PRIORITY          TEXT COLLATE NOCASE NOT NULL,
    SAMPLE_COUNT      INTEGER NOT NULL,
    RECEIVED_DATETIME DATETIME,
    PRIMARY KEY (TEST_GROUP, WEIGHED, RACK_ID, PRIORITY)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS labrack_waiting_rack ON labrack_waiting (RACK_ID, TEST_GROUP);
)SQL";

// Counts again the waiting tests of one rack: of one test group, or of all when group is empty.
// CROSS JOIN keeps the rack's few samples outside, whatever the statistics say.
QString recount(const QString& rack, const QString& group)
{
    // group is an SQL expression such as NEW.TEST_GROUP, pasted without quotes; kept filters
    // labrack_waiting itself, while tests filters the tracking rows under the alias t.
    const QString kept = group.isEmpty() ? QString() : QStringLiteral(" AND TEST_GROUP = ") + group;
    const QString tests = group.isEmpty() ? QString() : QStringLiteral(" AND t.TEST_GROUP = ") + group;
    // Deleting the rack's rows and counting them again from scratch keeps the counts right
    // whatever changed. For example, two samples on the rack, each with a READY, uncompleted,
    // unweighed NORMAL test of one group, give one row with SAMPLE_COUNT 2 and the earlier of the
    // two received times. When rack is NULL, RACK_ID = NULL matches nothing, so a sample on no
    // rack changes no counts.
    return QStringLiteral("DELETE FROM labrack_waiting WHERE RACK_ID = ") + rack + kept + QStringLiteral(";\n")
        + QStringLiteral("INSERT INTO labrack_waiting SELECT t.TEST_GROUP, t.WEIGHED, s.RACK_ID, t.PRIORITY, COUNT(*), "
                         "MIN(s.RECEIVED_DATETIME) FROM lab_samples s CROSS JOIN lab_tracking t ON t.LAB_ID = s.LAB_ID "
                         "WHERE s.RACK_ID = ")
        + rack + tests
        + QStringLiteral(" AND t.STATUS = 'READY' AND t.DATE_COMPLETED IS NULL "
                         "GROUP BY t.TEST_GROUP, t.WEIGHED, t.PRIORITY;\n");
}

// Adds the waiting tests that a SELECT of (TEST_GROUP, WEIGHED, RACK_ID, PRIORITY, SAMPLE_COUNT,
// RECEIVED_DATETIME) rows gives to the kept counts.
QString addWaiting(const QString& select)
{
    // This is an upsert on the key (TEST_GROUP, WEIGHED, RACK_ID, PRIORITY). An existing row adds
    // the new count, so 3 plus 1 gives 4, and keeps the earlier received time, taking the other
    // side when one is NULL. A new key inserts the row as selected. Each SELECT handed in carries
    // a WHERE clause, which SQLite needs before ON CONFLICT in an INSERT from a SELECT.
    return QStringLiteral("INSERT INTO labrack_waiting ") + select
        + QStringLiteral(" ON CONFLICT DO UPDATE SET SAMPLE_COUNT = SAMPLE_COUNT + excluded.SAMPLE_COUNT, "
                         "RECEIVED_DATETIME = CASE WHEN RECEIVED_DATETIME IS NULL THEN excluded.RECEIVED_DATETIME "
                         "WHEN excluded.RECEIVED_DATETIME IS NULL THEN RECEIVED_DATETIME "
                         "ELSE min(RECEIVED_DATETIME, excluded.RECEIVED_DATETIME) END;\n");
}

// New tests and samples are added to the counts; a change or a removal counts the racks again.
QString waitingTriggers()
{
    // The rack of a tracking row is looked up from its sample when the trigger runs. A sample that
    // does not exist or has no rack gives NULL, and recount then does nothing.
    const QString newRack = QStringLiteral("(SELECT RACK_ID FROM lab_samples WHERE LAB_ID = NEW.LAB_ID)");
    const QString oldRack = QStringLiteral("(SELECT RACK_ID FROM lab_samples WHERE LAB_ID = OLD.LAB_ID)");
    const QString newGroup = QStringLiteral("NEW.TEST_GROUP");
    // The update trigger fires only when a column that decides counting changes, with IS NOT
    // treating NULLs as values. It recounts the old rack and group first and then the new ones, so
    // a test moved between racks or groups leaves both right; when only STATUS or WEIGHED changes,
    // the second recount repeats the first.
    const QString oldGroup = QStringLiteral("OLD.TEST_GROUP");
    // A new waiting tracking row adds 1 to its rack's counts only if its sample is already on a
    // rack. A test inserted before its sample is counted instead by the sample's insert trigger,
    // which groups all waiting tests of that sample. Deleting a sample, or changing its LAB_ID,
    // RACK_ID or RECEIVED_DATETIME, recounts every group of the old and the new rack, since both
    // the tests and the earliest received time may change.
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS lab_tracking_waiting_new AFTER INSERT ON lab_tracking "
                          "WHEN NEW.STATUS = 'READY' AND NEW.DATE_COMPLETED IS NULL BEGIN\n")
        + addWaiting(QStringLiteral("SELECT NEW.TEST_GROUP, NEW.WEIGHED, s.RACK_ID, NEW.PRIORITY, 1, s.RECEIVED_DATETIME "
                                    "FROM lab_samples s WHERE s.LAB_ID = NEW.LAB_ID AND s.RACK_ID IS NOT NULL"))
        + QStringLiteral("END;\n")
        + QStringLiteral("CREATE TRIGGER IF NOT EXISTS lab_tracking_waiting_gone AFTER DELETE ON lab_tracking BEGIN\n")
        + recount(oldRack, oldGroup) + QStringLiteral("END;\n")
        + QStringLiteral("CREATE TRIGGER IF NOT EXISTS lab_tracking_waiting_set AFTER UPDATE ON lab_tracking "
                         "WHEN OLD.LAB_ID IS NOT NEW.LAB_ID OR OLD.TEST_GROUP IS NOT NEW.TEST_GROUP "
                         "OR OLD.STATUS IS NOT NEW.STATUS OR OLD.PRIORITY IS NOT NEW.PRIORITY "
                         "OR OLD.WEIGHED IS NOT NEW.WEIGHED OR OLD.DATE_COMPLETED IS NOT NEW.DATE_COMPLETED BEGIN\n")
        + recount(oldRack, oldGroup) + recount(newRack, newGroup) + QStringLiteral("END;\n")
        + QStringLiteral("CREATE TRIGGER IF NOT EXISTS lab_samples_waiting_new AFTER INSERT ON lab_samples "
                         "WHEN NEW.RACK_ID IS NOT NULL BEGIN\n")
        + addWaiting(QStringLiteral("SELECT t.TEST_GROUP, t.WEIGHED, NEW.RACK_ID, t.PRIORITY, COUNT(*), "
                                    "NEW.RECEIVED_DATETIME FROM lab_tracking t WHERE t.LAB_ID = NEW.LAB_ID "
                                    "AND t.STATUS = 'READY' AND t.DATE_COMPLETED IS NULL "
                                    "GROUP BY t.TEST_GROUP, t.WEIGHED, t.PRIORITY"))
        + QStringLiteral("END;\n")
        + QStringLiteral("CREATE TRIGGER IF NOT EXISTS lab_samples_waiting_gone AFTER DELETE ON lab_samples BEGIN\n")
        + recount(QStringLiteral("OLD.RACK_ID"), QString()) + QStringLiteral("END;\n")
        + QStringLiteral("CREATE TRIGGER IF NOT EXISTS lab_samples_waiting_set AFTER UPDATE OF LAB_ID, RACK_ID, "
                         "RECEIVED_DATETIME ON lab_samples BEGIN\n")
        + recount(QStringLiteral("OLD.RACK_ID"), QString()) + recount(QStringLiteral("NEW.RACK_ID"), QString())
        + QStringLiteral("END;\n");
}

// What a file of the second format lacks: the kept counts of waiting tests, filled from the
// tests already there.
QString format2To3()
{
    // Runs inside upgrade's transaction. The table and triggers use IF NOT EXISTS, the DELETE
    // empties any rows already there, and the one INSERT counts every rack at once with a plain
    // JOIN, unlike recount's CROSS JOIN for a single rack. The format row is set to 3 last, in the
    // same script.
    return QString::fromUtf8(kWaitingTable) + waitingTriggers()
        + QStringLiteral("DELETE FROM labrack_waiting;\n"
                         "INSERT INTO labrack_waiting SELECT t.TEST_GROUP, t.WEIGHED, s.RACK_ID, t.PRIORITY, COUNT(*), "
                         "MIN(s.RECEIVED_DATETIME) FROM lab_samples s JOIN lab_tracking t ON t.LAB_ID = s.LAB_ID "
                         "WHERE s.RACK_ID IS NOT NULL AND t.STATUS = 'READY' AND t.DATE_COMPLETED IS NULL "
                         "GROUP BY t.TEST_GROUP, t.WEIGHED, s.RACK_ID, t.PRIORITY;\n"
                         "UPDATE labdb_info SET VALUE = '3' WHERE NAME = 'format';\n");
}

// What a file of the first format lacks: where a fault comes in the answer, and the accounts
// that may log in over the network.
const char* const kFormat1To2 = R"SQL(
ALTER TABLE labdb_faults ADD COLUMN AFTER_ROWS INTEGER;
ALTER TABLE labdb_faults ADD COLUMN LATER_RESULT INTEGER NOT NULL DEFAULT 0;
CREATE TABLE labdb_accounts (
    NAME            TEXT COLLATE NOCASE PRIMARY KEY,
    PASSWORD_SALT   BLOB NOT NULL,
    PASSWORD_HASH   BLOB NOT NULL,
    PASSWORD_ROUNDS INTEGER NOT NULL);
UPDATE labdb_info SET VALUE = '2' WHERE NAME = 'format';
)SQL";

// A missing row gives 0, as does a VALUE that is not a whole number or any std::exception the
// query raises. Callers take 0 as not a laboratory database of any format.
int formatOf(SqliteDb& db)
{
    try {
        const ResultTable info = db.query(QStringLiteral("SELECT VALUE FROM labdb_info WHERE NAME = 'format'"));
        return info.rows.isEmpty() ? 0 : info.rows.first().value(0).toInt();
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// Runs every CREATE between BEGIN and COMMIT as one script, so the tables and triggers are made
// together. The format row is then inserted by its own statement with FORMAT_VERSION bound, and
// isLabDatabase and upgrade read that row.
void LabSchema::create(SqliteDb& db)
{
    QString sql = QString::fromUtf8(kTables);
    // Each weighed group adds its result table and triggers; storedWeightOf reads the same list,
    // so the tables it names are the ones created here.
    for (const auto& [table, testGroup] : weighedTables())
        sql += weighedTrigger(table, testGroup);
    sql += QString::fromUtf8(kWaitingTable) + waitingTriggers();
    db.script(QStringLiteral("BEGIN;\n") + sql + QStringLiteral("COMMIT;"));
    db.exec(QStringLiteral("INSERT INTO labdb_info (NAME, VALUE) VALUES ('format', ?)"), {FORMAT_VERSION});
}

// Table names follow the catalogue's weighed groups in the catalogue's order: a group whose
// resultTable is X gives lab_testgroup_X, paired with the group's name.
QList<std::pair<QString, QString>> LabSchema::weighedTables()
{
    QList<std::pair<QString, QString>> tables;
    for (const instruments::TestGroup& group : instruments::Catalogue::weighedGroups())
        tables.append({QStringLiteral("lab_testgroup_") + group.resultTable, group.name});
    return tables;
}

QString LabSchema::storedWeightOf(const QString& test)
{
    // The test group column compares without case, as the triggers above match it.
    QString sql = QStringLiteral("CASE %1.TEST_GROUP").arg(test);
    for (const auto& [table, testGroup] : weighedTables())
        sql += QStringLiteral(" WHEN '%2' THEN (SELECT w.WEIGHT FROM %3 w WHERE w.LAB_ID = %1.LAB_ID"
                              " AND w.RUN_NO = %1.RUN_NO)")
                   .arg(test, testGroup, table);
    return sql + QStringLiteral(" END");
}

// Only the exact current format counts, so an older file gives false until upgrade has run.
bool LabSchema::isLabDatabase(SqliteDb& db)
{
    return formatOf(db) == FORMAT_VERSION;
}

// Format 1 runs both steps in order and format 2 only the second. A value of 0, or FORMAT_VERSION
// and above, returns false at once, before any transaction is opened.
bool LabSchema::upgrade(SqliteDb& db)
{
    const int found = formatOf(db);
    if (found < 1 || found >= FORMAT_VERSION)
        return false;
    SqliteTransaction transaction(db);
    // Another process may have upgraded the file while this one waited for the lock.
    const int format = formatOf(db);
    if (format < 1 || format >= FORMAT_VERSION)
        return false;
    if (format == 1)
        db.script(QString::fromUtf8(kFormat1To2));
    db.script(format2To3());
    // If a script throws, commit and the true return are never reached.
    transaction.commit();
    return true;
}

} // namespace ws::labdb
