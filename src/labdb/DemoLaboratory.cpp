/*
 * Fills a freshly created laboratory database with a small, fixed demo laboratory, or adds bulk
 * data for scale runs. `create` makes the database, optionally installs a clock, then calls
 * `fill`. `fill` writes test groups, employees, documents, racks with samples and tracking rows,
 * instruments, batches, settings and balance checks inside one transaction, commits, then runs
 * ANALYZE. Writer captures `now` once, so every timestamp is an offset from the same instant.
 * Writer also hands out lab ids from its counter. If an SqlError escapes `fill`, `create` deletes
 * the file and returns null.
 */
#include "labdb/DemoLaboratory.h"

#include "core/Laboratory.h"
#include "instruments/Catalogue.h"
#include "labdb/LabDatabase.h"
#include "labdb/PasswordHasher.h"
#include "labdb/SqlError.h"
#include "labdb/SqliteTransaction.h"

#include <QDir>
#include <QFileInfo>

namespace ws::labdb {

namespace {

// One row of lab_test_groups. `table` is the suffix of that group's lab_testgroup_ result table.
// `desiredWeight` is null exactly for the groups that are not weighed.
struct TestGroup {
    const char* code;
    const char* table;
    int weighed;
    const char* desiredWeight;
};

// The array order becomes SORT_ORDER 1 to 7.
const TestGroup kTestGroups[] = {
    {"KF", "kf", 1, "1.0"},           {"TBN", "tbn", 1, "2.0"},        {"TAN Auto", "tanauto", 1, "5.0"},
    {"TAN Man", "tanman", 1, "10.0"}, {"SPECGRAVITY", "SpecGravity", 1, "20.0"},
    {"SCREEN", "screen", 0, nullptr}, {"PrtCount", "prtcount", 0, nullptr},
};

// Matches the code without regard to case. It returns empty both for an unknown group and for an
// unweighed one, such as SCREEN. `track` relies on that empty result to skip the result row.
QString resultTable(const QString& group)
{
    for (const TestGroup& g : kTestGroups) {
        if (group.compare(QLatin1String(g.code), Qt::CaseInsensitive) == 0)
            return g.weighed ? QString::fromLatin1(g.table) : QString();
    }
    return {};
}

// One test of a sample as placed in the demo.
struct Test {
    QString group;
    QString priority = QStringLiteral("NORMAL");
    int run = 1;
    QString weight;                          // written weight, "" when not weighed yet
    QString status = QStringLiteral("READY");
};

// Writes demo rows through prepared statements, counting lab ids and work orders.
class Writer {
public:
    // `now` is read once here. Every inserted date is derived from it, so a whole fill is
    // consistent with a single clock reading.
    explicit Writer(LabDatabase& db)
        : db(db)
        , now(db.now())
    {
    }

    void testGroups()
    {
        // Pre-incremented, so the first group gets SORT_ORDER 1.
        int order = 0;
        for (const TestGroup& g : kTestGroups)
            db.sql().exec(QStringLiteral("INSERT INTO lab_test_groups (TEST_GROUP, RESULT_TABLE, WEIGHT_REQUIRED, "
                                         "DESIRED_WEIGHT, SORT_ORDER) VALUES (?, ?, ?, ?, ?)"),
                          {g.code, g.table, g.weighed, g.desiredWeight ? QVariant(g.desiredWeight) : QVariant(),
                           ++order});
    }

    void employee(int empNum, const char* first, const char* last, const char* lab, const char* group,
                  const char* job, const QVariant& supervisor, bool dismissed, bool admin, const char* password)
    {
        // Each employee gets a fresh salt. The salt, the hash and the round count are all stored,
        // so a later password check can recompute the hash with the same inputs.
        const QByteArray salt = PasswordHasher::newSalt();
        const int rounds = PasswordHasher::DEFAULT_ROUNDS;
        db.sql().exec(QStringLiteral("INSERT INTO kavro_employees (EMP_NUM, FIRSTNAME, LASTNAME, LAB_CODE, FUNC_GROUP, "
                                     "JOB_DESC, SUPERVISOR_ID, DISMISSED, ISADMIN, PASSWORD_SALT, PASSWORD_HASH, "
                                     "PASSWORD_ROUNDS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {empNum, first, last, lab, group, job, supervisor, dismissed ? "Y" : "N", admin ? 1 : 0, salt,
                       PasswordHasher::hash(QString::fromUtf8(password), salt, rounds), rounds});
    }

    void rack(int rackId, const QString& desc)
    {
        db.sql().exec(QStringLiteral("INSERT INTO labrack_racks (RACK_ID, RACK_DESC, LAB_CODE, CURRENT_RACK_STATUS) "
                                     "VALUES (?, ?, ?, 'AVAILABLE')"),
                      {rackId, desc, core::LabCode});
    }

    // A sample at a rack position with its tests; answers its work-order number.
    QString sample(int rackId, int position, const QList<Test>& tests, int hoursAgo, bool picture = false)
    {
        static const char* const components[] = {"ENG", "HYD", "GBX", "TRN", "CMP"};
        // Pre-incremented from 5000, so the first demo sample gets lab id 5001.
        const qlonglong labId = ++lastLabId;
        // For rack 101, position 1 this is 101001, padded to "00101001". The batches use these
        // same strings as sample ids.
        const QString workOrder = QStringLiteral("%1").arg(rackId * 1000 + position, 8, 10, QLatin1Char('0'));
        // Only TAN and TBN samples get KV40 values. Lab id 5001 gives 5001 % 13 = 9, so
        // KV40_ACTUAL is 40 + 6.3 = 46.3.
        const bool viscous = std::any_of(tests.begin(), tests.end(), [](const Test& t) {
            return t.group.startsWith(QLatin1String("TAN"), Qt::CaseInsensitive) || t.group == QLatin1String("TBN");
        });
        // Receipt time also moves back one minute per position, so samples on one rack have
        // distinct times and higher positions come earlier.
        db.sql().exec(QStringLiteral("INSERT INTO lab_samples (LAB_ID, LAB_CODE, WORK_ORDER_NO, RACK_ID, POSITION, "
                                     "COMPONENT_CODE, RECEIVED_DATETIME, KV40_ACTUAL, KV40_FLUID, DOPICTURE) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {labId, core::LabCode, workOrder, rackId, position, components[labId % 5],
                       now.addSecs(-3600LL * hoursAgo - 60LL * position),
                       viscous ? QVariant(40.0 + double(labId % 13) * 0.7) : QVariant(),
                       viscous ? QVariant(46.0) : QVariant(), picture ? 1 : 0});
        for (const Test& test : tests)
            track(labId, test, hoursAgo);
        return workOrder;
    }

    void track(qlonglong labId, const Test& test, int hoursAgo)
    {
        // A test without a weight leaves WEIGHT and EMP_NUM null. A weighed test is credited to
        // employee 1001.
        db.sql().exec(QStringLiteral("INSERT INTO lab_tracking (LAB_ID, TEST_GROUP, RUN_NO, STATUS, PRIORITY, WEIGHT, "
                                     "EMP_NUM, DATE_ADDED) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {labId, test.group, test.run, test.status, test.priority,
                       test.weight.isEmpty() ? QVariant() : QVariant(test.weight),
                       test.weight.isEmpty() ? QVariant() : QVariant(1001), now.addSecs(-3600LL * hoursAgo)});
        const QString table = resultTable(test.group);
        if (table.isEmpty())
            return;
        // The table suffix can only come from `kTestGroups`, through `resultTable`.
        db.sql().exec(QStringLiteral("INSERT INTO lab_testgroup_%1 (LAB_ID, RUN_NO, WEIGHT, EMP_NUM) "
                                     "VALUES (?, ?, ?, ?)")
                          .arg(table),
                      {labId, test.run, test.weight.isEmpty() ? QVariant() : QVariant(test.weight),
                       test.weight.isEmpty() ? QVariant() : QVariant(1001)});
    }

    // `positions` holds triples of sample id, sample type and weight. An empty `fileName` writes
    // an open batch: DATE_COMPLETED, fileName and COMPLETED_BY stay null. With a file name the
    // batch is closed 30 minutes after it was created.
    qlonglong batch(const QString& instrument, const QString& group, const QString& name, int hoursAgo,
                    const QList<QStringList>& positions, const QString& fileName = {})
    {
        const QDateTime created = now.addSecs(-3600LL * hoursAgo);
        int samples = 0;
        // Only positions with a sample id are counted. The TBM batch's {"", "", ""} slot leaves
        // SAMPLE_COUNT at 1.
        for (const QStringList& p : positions)
            samples += p.value(0).isEmpty() ? 0 : 1;
        db.sql().exec(QStringLiteral("INSERT INTO labrack_instrument_batch_log (BATCH, INSTRUMENT_ID, TEST_GROUP, "
                                     "LAB_CODE, SAMPLE_COUNT, EMP_NUM, DATE_CREATED, DATE_UPDATED, DATE_COMPLETED, "
                                     "fileName, COMPLETED_BY) VALUES (?, ?, ?, ?, ?, 1001, ?, ?, ?, ?, ?)"),
                      {name, instrument, group, core::LabCode, samples, created, created,
                       fileName.isEmpty() ? QVariant() : QVariant(created.addSecs(1800)),
                       fileName.isEmpty() ? QVariant() : QVariant(fileName),
                       fileName.isEmpty() ? QVariant() : QVariant("VB:Set_Batch_Closed")});
        // This must be read right after the log insert, before any position row is inserted, to
        // get the new batch's id.
        const qlonglong id = db.sql().lastInsertId();
        for (int i = 0; i < positions.size(); ++i) {
            const QStringList& p = positions.at(i);
            db.sql().exec(QStringLiteral("INSERT INTO labrack_batch_samples (BATCH_ID, POSITION, SAMPLE_ID, "
                                         "SAMPLE_TYPE, WEIGHT, EMP_NUM) VALUES (?, ?, ?, ?, ?, ?)"),
                          {id, i + 1, p.value(0), p.value(1), p.value(2), p.value(2).isEmpty() ? "" : "1001"});
        }
        return id;
    }

    QString batchName(const char* prefix, int daysAgo, int number) const
    {
        // The name is the prefix, the date `daysAgo` days back as MMddyyyy, and a two-digit
        // sequence number. For example "KFC" with number 1 ends in "-01".
        return QString::fromLatin1(prefix) + now.addDays(-daysAgo).toString(QStringLiteral("MMddyyyy"))
            + QStringLiteral("-%1").arg(number, 2, 10, QLatin1Char('0'));
    }

    LabDatabase& db;
    QDateTime now;
    // `addLarge` moves this to 100000 so its ids do not collide with the demo's.
    qlonglong lastLabId = 5000;
};

// Builds a Test. The defaults give a normal, unweighed READY first run.
Test t(const char* group, const char* priority = "NORMAL", int run = 1, const char* weight = "",
       const char* status = "READY")
{
    return Test{QString::fromLatin1(group), QString::fromLatin1(priority), run, QString::fromLatin1(weight),
                QString::fromLatin1(status)};
}

// The set covers a dismissed technician (1006), an administrator (1003), a manager with no
// supervisor (1005) and an employee of another lab (2001).
void employees(Writer& w)
{
    const char* lab = core::LabCode.data();
    w.employee(1001, "Ann", "Weigher", lab, "LAB", "Technician", 1004, false, false, "ann-scale-1");
    w.employee(1002, "Ben", "Titrator", lab, "LAB", "Technician", 1004, false, false, "ben-scale-2");
    w.employee(1003, "Cleo", "Keller", lab, "QA", "Laboratory Administrator", 1005, false, true, "cleo-admin-3");
    w.employee(1004, "Dana", "Marsh", lab, "LAB", "Supervisor", 1005, false, false, "dana-super-4");
    w.employee(1005, "Emil", "Novak", lab, "QA", "Laboratory Manager", QVariant(), false, false, "emil-manager-5");
    w.employee(1006, "Frank", "Olsen", lab, "LAB", "Technician", 1004, true, false, "frank-gone-6");
    w.employee(2001, "Gina", "Other", "NORLAB", "LAB", "Technician", QVariant(), false, false, "gina-other-7");
}

void documents(LabDatabase& db)
{
    const QString insert = QStringLiteral("INSERT INTO sop_documents (DOC_ID, DOC_TYPE, Test_Group, TITLE) "
                                          "VALUES (?, ?, ?, ?)");
    // Test_Group is a list of group codes, each ended by ";". LWI-0103 serves two groups.
    db.sql().exec(insert, {"LWI-0101", "pdf", "KF;", "Water by Karl Fischer coulometer"});
    db.sql().exec(insert, {"LWI-0102", "pdf", "TBN;", "Total base number by potentiometric titration"});
    db.sql().exec(insert, {"LWI-0103", "pdf", "TAN Auto;TAN Man;", "Total acid number"});
    db.sql().exec(insert, {"LWI-0104", "doc", "SPECGRAVITY;", "Specific gravity"});
}

// Racks over the test groups, with gaps, every priority, some samples weighed or pending.
void racks(Writer& w)
{
    w.rack(101, QStringLiteral("VEL-KF-0001"));
    for (int p = 1; p <= 24; ++p) {
        // Positions 17 to 20 cover the non-normal priorities. The RETEST at position 20 is run 2.
        const char* priority = p == 17 ? "RUSH" : p == 18 ? "CRITICAL" : p == 19 ? "URGENT" : p == 20 ? "RETEST" : "NORMAL";
        const char* weight = p <= 4 ? "1.0234" : "";
        w.sample(101, p, {t("KF", priority, p == 20 ? 2 : 1, weight)}, 30);
    }
    w.rack(102, QStringLiteral("VEL-KF-0002"));
    // Positions 7, 11 and 15 satisfy p % 4 == 3, so they get only TBN. Odd positions also get TBN.
    // Position 2 is weighed and PENDING.
    for (int p : {1, 2, 5, 6, 7, 9, 10, 11, 13, 14, 15, 16}) {
        QList<Test> tests;
        if (p % 4 != 3)
            tests.append(p == 2 ? t("KF", "NORMAL", 1, "0.9912", "PENDING") : t("KF", p == 9 ? "URGENT" : "NORMAL"));
        if (p % 2 == 1)
            tests.append(t("TBN"));
        w.sample(102, p, tests, 20);
    }
    w.rack(103, QStringLiteral("VEL-TBN-0001"));
    for (int p = 1; p <= 20; ++p)
        w.sample(103, p, {t("TBN", p == 3 ? "RUSH" : p == 7 ? "URGENT" : "NORMAL", 1, p <= 2 ? "2.0415" : "")}, 26);
    w.rack(104, QStringLiteral("VEL-TAN-0001"));
    for (int p = 1; p <= 16; ++p)
        w.sample(104, p, {t("TAN Auto", p == 4 ? "RETEST" : p == 9 ? "CRITICAL" : "NORMAL", p == 4 ? 2 : 1,
                            p >= 14 ? "5.1123" : "")},
                 22);
    w.rack(105, QStringLiteral("VEL-TANM-0001"));
    for (int p = 1; p <= 8; ++p)
        w.sample(105, p, {t("TAN Man", p == 5 ? "RUSH" : "NORMAL", 1, p == 1 ? "10.0480" : "")}, 18);
    w.rack(106, QStringLiteral("VEL-SG-0001"));
    w.sample(106, 1, {t("SPECGRAVITY", "URGENT")}, 6);
    w.rack(107, QStringLiteral("VEL-MIX-0001"));
    // Mixed rack with gaps at 5, 7 and 9. It pairs weighed groups with unweighed ones, and some
    // samples are flagged for a picture.
    w.sample(107, 1, {t("KF"), t("SCREEN")}, 12, true);
    w.sample(107, 2, {t("TBN", "CRITICAL"), t("PrtCount")}, 12);
    w.sample(107, 3, {t("TAN Auto", "NORMAL", 1, "4.9870", "PENDING"), t("SCREEN")}, 12);
    w.sample(107, 4, {t("TAN Man"), t("PrtCount", "RUSH")}, 12, true);
    w.sample(107, 6, {t("SPECGRAVITY"), t("SCREEN", "URGENT")}, 12);
    w.sample(107, 8, {t("KF", "RUSH"), t("TBN")}, 12);
    w.sample(107, 10, {t("TAN Auto"), t("PrtCount")}, 12);
    // All four samples are weighed. The closed batch from yesterday holds 00108001.
    w.rack(108, QStringLiteral("VEL-DONE-0001"));
    for (int p = 1; p <= 4; ++p)
        w.sample(108, p, {t("KF", "NORMAL", 1, "1.1020")}, 40);
}

// Each instrument's code, group and capacity come from the catalogue. Each also gets a folder
// home/batchfiles/<code>, created on disk and stored with a trailing slash.
void instruments(LabDatabase& db, const QString& home)
{
    using instruments::Catalogue;
    struct Instrument {
        const instruments::Instrument& facts;
        const char* description;
        const char* prefix;
    };
    const Instrument all[] = {
        {Catalogue::Tbn(), "Mettler Toledo TBN titrator", "TBN"},
        {Catalogue::Tbn2(), "Metrohm TBN titrator", "TBM"},
        {Catalogue::Tan(), "TAN titrator", "PCT"},
        {Catalogue::Kf(), "Karl Fischer coulometer", "KFC"},
    };
    for (const Instrument& i : all) {
        db.sql().exec(QStringLiteral("INSERT INTO labrack_instruments (INSTRUMENT_ID, TEST_GROUP, DESCRIPTION, "
                                     "CAPACITY, BATCH_PREFIX) VALUES (?, ?, ?, ?, ?)"),
                      {i.facts.code, i.facts.testGroup, i.description, i.facts.capacity, i.prefix});
        const QString folder = QDir(home).absoluteFilePath(QStringLiteral("batchfiles/%1").arg(i.facts.code));
        QDir().mkpath(folder);
        db.sql().exec(QStringLiteral("INSERT INTO labrack_batchfile_directory (INSTRUMENT_ID, TEST_GROUP, LOCATION) "
                                     "VALUES (?, ?, ?)"),
                      {i.facts.code, i.facts.testGroup, folder + u'/'});
    }
}

// Four open batches from today and one closed batch from yesterday with a file. Sample ids match
// the work orders written by `racks`. BLANK and STANDARD rows sit among them.
void batches(Writer& w)
{
    w.batch("TI006", "KF", w.batchName("KFC", 0, 1), 2,
            {{"BLANK", "BLANK", "1.0"}, {"00101001", "SAMPLE", "1.0234"}, {"00101002", "SAMPLE", "1.0234"}});
    w.batch("TI005", "TAN Auto", w.batchName("PCT", 0, 1), 2,
            {{"PCS480", "STANDARD", "5.0100"}, {"00104014", "SAMPLE", "5.1123"}, {"00104015", "SAMPLE", "5.1123"}});
    w.batch("TI002", "TBN", w.batchName("TBN", 0, 1), 3, {{"00103001", "SAMPLE", "2.0415"}});
    w.batch("TI003", "TBN", w.batchName("TBM", 0, 1), 3, {{"00103002", "SAMPLE", "2.0415"}, {"", "", ""}});
    w.batch("TI006", "KF", w.batchName("KFC", 1, 1), 28,
            {{"BLANK", "BLANK", "1.0"}, {"00108001", "SAMPLE", "1.1020"}, {"STD5000", "STANDARD", "1.0005"}},
            QStringLiteral("00108001.csv"));
}

void settings(LabDatabase& db)
{
    const QString insert = QStringLiteral("INSERT INTO labrack_Lab_Software_Settings (SOFTWARE_ID, SOFTWARE_NAME, "
                                          "SETTING, VALUE, DESCRIPTION, TYPE) VALUES (?, ?, ?, ?, ?, ?)");
    // BAL01 here is the instrument id that the balance checks below are stored under.
    db.sql().exec(insert, {1, "WEIGHSTATION", "BALANCE_INSTRUMENT", "BAL01", "Instrument id of the station's balance", "TEXT"});
    db.sql().exec(insert, {1, "WEIGHSTATION", "DAILY_VERIFICATION", "Y", "Verify the balance every day", "FLAG"});
    db.sql().exec(insert, {1, "WEIGHSTATION", "KF_BATCH_CAPACITY", "35", "Positions of coulometer TI006", "NUMBER"});
    db.sql().exec(insert, {1, "WEIGHSTATION", "TAN_BATCH_CAPACITY", "57", "Positions of titrator TI005", "NUMBER"});
    db.sql().exec(insert, {1, "WEIGHSTATION", "TBN_BATCH_CAPACITY", "19", "Positions of titrator TI002", "NUMBER"});
    db.sql().exec(insert, {2, "SCREENING", "IMAGE_FOLDER", "images", "Folder of the screening pictures", "TEXT"});
}

// Two checks of BAL01 are written: a FAIL two days ago and a PASS yesterday. Neither is from
// today. RESULT holds key=value pairs, each ended by ";".
void verifications(Writer& w)
{
    const QString insert = QStringLiteral("INSERT INTO labrack_instrument_checkStd (INSTRUMENT_ID, LAB_CODE, "
                                          "DATE_CREATED, EMP_NUM, STATUS, RESULT) VALUES (?, ?, ?, ?, ?, ?)");
    // Yesterday at 07:45, derived from the Writer's captured `now`.
    const QDateTime yesterday(w.now.date().addDays(-1), QTime(7, 45));
    w.db.sql().exec(insert, {"BAL01", core::LabCode, yesterday.addDays(-1), 1002, "FAIL",
                             "2g_RESULT=2.0031;2g_TOLERANCE=0.001;10g_RESULT=10.0004;10g_TOLERANCE=0.002;"
                             "100g_RESULT=100.0011;100g_TOLERANCE=0.005;"});
    w.db.sql().exec(insert, {"BAL01", core::LabCode, yesterday, 1001, "PASS",
                             "2g_RESULT=2.0003;2g_TOLERANCE=0.001;10g_RESULT=10.0004;10g_TOLERANCE=0.002;"
                             "100g_RESULT=100.0011;100g_TOLERANCE=0.005;"});
}

} // namespace

void DemoLaboratory::fill(LabDatabase& db, const QString& home)
{
    // All inserts share one transaction. An SqlError from any step leaves `commit` unreached.
    SqliteTransaction transaction(db.sql());
    Writer w(db);
    w.testGroups();
    employees(w);
    documents(db);
    racks(w);
    instruments(db, home);
    batches(w);
    settings(db);
    verifications(w);
    db.setInfo(QStringLiteral("lab_code"), QString(core::LabCode));
    db.setInfo(QStringLiteral("home"), QDir(home).absolutePath());
    transaction.commit();
    // Runs after the commit, so the statistics cover the finished data.
    db.sql().script(QStringLiteral("ANALYZE"));
}

std::unique_ptr<LabDatabase> DemoLaboratory::create(const QString& path, const QString& home, QString* reason,
                                                    std::shared_ptr<const platform::Clock> clock)
{
    // With no database there is nothing to fill. The reason set by `LabDatabase::create` is passed
    // back.
    std::unique_ptr<LabDatabase> db = LabDatabase::create(path, reason);
    if (!db)
        return nullptr;
    // The clock is installed before `fill`, so the Writer's single `now` is read through it.
    if (clock)
        db->setClock(std::move(clock));
    try {
        // When `home` is empty, the folder of the database file is used.
        fill(*db, home.isEmpty() ? QFileInfo(path).absolutePath() : home);
    } catch (const SqlError& e) {
        if (reason)
            *reason = e.message;
        // The database is released before its file is removed.
        db.reset();
        QFile::remove(path);
        return nullptr;
    }
    return db;
}

void DemoLaboratory::addLarge(LabDatabase& db, int racks, int samples)
{
    static const char* const groups[] = {"KF", "TBN", "TAN Auto", "TAN Man", "SPECGRAVITY"};
    static const char* const priorities[] = {"NORMAL", "NORMAL", "NORMAL", "NORMAL", "RUSH", "URGENT", "CRITICAL"};
    SqliteTransaction transaction(db.sql());
    Writer w(db);
    w.lastLabId = 100000;
    // With 50 racks and 1000 samples this gives 20 samples per rack. Zero racks is guarded against
    // division, and then the loop writes nothing.
    const int perRack = std::max(1, samples / std::max(1, racks));
    for (int r = 0; r < racks; ++r) {
        const int rackId = 100000 + r;
        const char* group = groups[r % 5];
        // The description is made from the first three letters of the group and a five-digit rack
        // number. Rack 0 of KF gives "L-KF-00001".
        w.rack(rackId, QStringLiteral("L-%1-%2").arg(QLatin1String(group).left(3)).arg(r + 1, 5, 10, QLatin1Char('0')));
        for (int p = 1; p <= perRack; ++p) {
            // One position in three is weighed. Priorities cycle through 7 slots, 4 of which are
            // NORMAL.
            const bool weighed = (r + p) % 3 == 0;
            w.sample(rackId, p, {t(group, priorities[(r + p) % 7], 1, weighed ? "1.0000" : "")}, 48 + r % 200);
        }
    }
    // A history of closed batches, so that batch tables are not small either.
    QList<QStringList> positions;
    for (int p = 0; p < 40; ++p)
        positions.append({QStringLiteral("%1").arg(100000000 + p), "SAMPLE", "1.0000"});
    // One closed batch of 40 positions is written per ten racks. Each is created 100 + b hours ago
    // and gets its own history file.
    for (int b = 0; b < racks / 10; ++b)
        w.batch("TI006", "KF", QStringLiteral("HIST-%1").arg(b + 1, 6, 10, QLatin1Char('0')), 100 + b, positions,
                QStringLiteral("history%1.csv").arg(b + 1));
    transaction.commit();
    // Table statistics let the planner pick the narrow index for every statement.
    db.sql().script(QStringLiteral("ANALYZE"));
}

} // namespace ws::labdb
