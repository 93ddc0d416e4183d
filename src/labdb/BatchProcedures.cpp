/*
 * Implements six "labrack" procedures over the lab database and registers them in a
 * ProcedureCatalog. A batch is one row of labrack_instrument_batch_log and its positions are rows
 * of labrack_batch_samples keyed by batch and position; a batch counts as closed once it has a
 * completion date or a file name. The three procedures that change data run in a SqliteTransaction
 * and commit after their last statement, answering a message table with 0 on success and a
 * procedure-specific number otherwise.
 */
#include "labdb/BatchProcedures.h"

#include "core/Laboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/ProcedureCatalog.h"
#include "labdb/SqlFunctions.h"
#include "labdb/SqliteTransaction.h"

#include <QSet>

#include <variant>

namespace ws::labdb {

namespace {

using P = ProcedureParam;

// A position list as the station sends it: ",A,,C,," - one leading comma, one value per
// position, two closing commas. Empty optional when the text has another form.
std::optional<QStringList> positions(const QString& list)
{
    // The size test rejects ",," alone, which would leave no positions; ",,," is the shortest
    // accepted form and gives one empty position.
    if (!list.startsWith(u',') || !list.endsWith(QLatin1String(",,")) || list.size() < 3)
        return std::nullopt;
    QStringList values = list.split(u',');
    values.removeFirst();
    // For ",A,,C,," the split gives "", A, "", C, "", ""; dropping the first and the last two
    // leaves A, "", C: three positions, the second empty.
    values.removeLast();
    values.removeLast();
    for (QString& value : values)
        value = value.trimmed();
    return values;
}

struct BatchRow {
    qlonglong id = 0;
    QString name;
    QString instrument;
    QString testGroup;
    bool closed = false;
};

std::optional<BatchRow> findBatch(LabDatabase& db, qlonglong id)
{
    // The fifth column is 1 when the batch has a completion date or a file name; either one makes
    // it closed.
    const ResultTable found = db.sql().query(
        QStringLiteral("SELECT BATCH_ID, BATCH, INSTRUMENT_ID, TEST_GROUP, DATE_COMPLETED IS NOT NULL OR "
                       "fileName IS NOT NULL FROM labrack_instrument_batch_log WHERE BATCH_ID = ?"),
        {id});
    if (found.rows.isEmpty())
        return std::nullopt;
    const QVariantList& row = found.rows.first();
    return BatchRow{row.at(0).toLongLong(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString(),
                    row.at(4).toInt() != 0};
}

// A batch name becomes a file name on the instrument's share.
bool isSafeBatchName(const QString& name)
{
    // Only path separators and ".." are refused; any other character passes.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QLatin1String(".."));
}

// Prefix of the instrument, the day (MMddyyyy) and the next free number of that day: PCT12012026-01.
QString newBatchName(LabDatabase& db, const QString& prefix)
{
    // The lowest number not yet taken that day is used, not one past the highest: with -01 and -03
    // taken the answer is -02. The number is padded to two digits and grows to three past 99.
    const QString stem = prefix + db.now().toString(QStringLiteral("MMddyyyy")) + u'-';
    const ResultTable taken = db.sql().query(
        QStringLiteral("SELECT BATCH FROM labrack_instrument_batch_log WHERE BATCH LIKE ? || '%'"), {stem});
    QSet<QString> names;
    for (const QVariantList& row : taken.rows)
        names.insert(row.at(0).toString().toUpper());
    for (int n = 1;; ++n) {
        const QString name = stem + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!names.contains(name.toUpper()))
            return name;
    }
}

const QStringList kSaveColumns{"BATCH_ID", "BATCH_NAME", "SAMPLE_COUNT"};

// Refusals carry the same columns as a successful save, with only BATCH_ID filled, and only when
// it is known.
ResultTable refuse(int error, const QString& message, const QVariant& batchId = {})
{
    return ResultTable::message(error, message, kSaveColumns, {batchId});
}

// Checks the four lists and answers their positions, or the refusal.
std::variant<QList<QStringList>, ResultTable> readLists(const ProcedureArgs& args)
{
    // The order fixes the indexes used below: 0 sample ids, 1 types, 2 weights, 3 employee
    // numbers.
    static const QStringList names{"sample_id", "sample_type", "weight", "emp_num"};
    QList<QStringList> lists;
    for (const QString& name : names) {
        const std::optional<QStringList> list = positions(args.value(name).toString());
        if (!list)
            return refuse(1, QStringLiteral("The @%1 list is not in the form ',value,value,,'.").arg(name));
        lists.append(*list);
    }
    for (const QStringList& list : lists) {
        // Every list must match the first in length, which becomes the batch's position count.
        if (list.size() != lists.first().size())
            return refuse(2, QStringLiteral("The position lists do not have the same length."));
    }
    for (int p = 0; p < lists.first().size(); ++p) {
        const QString& weight = lists.at(2).at(p);
        // An empty weight or employee number is allowed at any position; a value that is present
        // must be a number, and a whole one for the employee.
        if (!weight.isEmpty() && !SqlFunctions::isNumericText(weight))
            return refuse(6, QStringLiteral("The weight '%1' at position %2 is not a number.").arg(weight).arg(p + 1));
        bool whole = true;
        if (!lists.at(3).at(p).isEmpty())
            lists.at(3).at(p).toLongLong(&whole);
        if (!whole)
            return refuse(6, QStringLiteral("The employee '%1' at position %2 is not a number.")
                                 .arg(lists.at(3).at(p))
                                 .arg(p + 1));
    }
    return lists;
}

ResultTable saveBatch(LabDatabase& db, const ProcedureArgs& args)
{
    // List and name errors are answered before any transaction starts or the database is read.
    const auto read = readLists(args);
    if (std::holds_alternative<ResultTable>(read))
        return std::get<ResultTable>(read);
    const QList<QStringList>& lists = std::get<QList<QStringList>>(read);
    const int count = int(lists.first().size());
    const QString instrument = args.text("instrument_id");
    const QString group = args.text("test_group");
    const QString givenName = args.text("batch_name");
    if (!args.isNull("batch_name") && !isSafeBatchName(givenName))
        return refuse(7, QStringLiteral("A batch name must not be blank nor contain path separators or \"..\"."));

    // Refusals after this point return without reaching commit().
    SqliteTransaction transaction(db.sql());
    const ResultTable machine = db.sql().query(
        QStringLiteral("SELECT TEST_GROUP, CAPACITY, BATCH_PREFIX FROM labrack_instruments WHERE INSTRUMENT_ID = ?"),
        {instrument});
    if (machine.rows.isEmpty())
        return refuse(3, QStringLiteral("Instrument %1 is not known.").arg(instrument));
    const QString machineGroup = machine.rows.first().at(0).toString();
    // The group is compared without case, and the instrument's own spelling is the one stored.
    if (machineGroup.compare(group, Qt::CaseInsensitive) != 0)
        return refuse(4, QStringLiteral("Instrument %1 runs %2, not %3.").arg(instrument, machineGroup, group));
    // count is at least 1 here, since positions() never gives an empty list.
    if (count > machine.rows.first().at(1).toInt())
        return refuse(5, QStringLiteral("Instrument %1 holds at most %2 positions; the batch has %3.")
                             .arg(instrument)
                             .arg(machine.rows.first().at(1).toInt())
                             .arg(count));
    int samples = 0;
    for (const QString& id : lists.at(0))
        samples += id.isEmpty() ? 0 : 1;

    qlonglong id = 0;
    QString name;
    if (args.isNull("batch_id")) {
        // Without a given name, one is made from the instrument's BATCH_PREFIX.
        name = args.isNull("batch_name") ? newBatchName(db, machine.rows.first().at(2).toString()) : givenName;
        db.sql().exec(QStringLiteral("INSERT INTO labrack_instrument_batch_log (BATCH, INSTRUMENT_ID, TEST_GROUP, "
                                     "LAB_CODE, SAMPLE_COUNT, DATE_CREATED, DATE_UPDATED) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {name, instrument, machineGroup, args.text("lab_code"), samples, db.now(), db.now()});
        // The new row's BATCH_ID is the id the positions are stored under.
        id = db.sql().lastInsertId();
    } else {
        id = *args.number("batch_id");
        const std::optional<BatchRow> batch = findBatch(db, id);
        if (!batch)
            return refuse(8, QStringLiteral("Batch %1 does not exist.").arg(id), id);
        if (batch->closed)
            return refuse(9, QStringLiteral("Batch %1 is closed and cannot be changed.").arg(batch->name), id);
        if (batch->instrument.compare(instrument, Qt::CaseInsensitive) != 0)
            return refuse(10, QStringLiteral("Batch %1 belongs to instrument %2.").arg(batch->name, batch->instrument), id);
        // An existing batch keeps its name unless a new one is given.
        name = args.isNull("batch_name") ? batch->name : givenName;
        db.sql().exec(QStringLiteral("UPDATE labrack_instrument_batch_log SET BATCH = ?, SAMPLE_COUNT = ?, "
                                     "DATE_UPDATED = ? WHERE BATCH_ID = ?"),
                      {name, samples, db.now(), id});
    }
    const QString upsert = QStringLiteral(
        "INSERT INTO labrack_batch_samples (BATCH_ID, POSITION, SAMPLE_ID, SAMPLE_TYPE, WEIGHT, EMP_NUM) "
        "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (BATCH_ID, POSITION) DO UPDATE SET SAMPLE_ID = excluded.SAMPLE_ID, "
        "SAMPLE_TYPE = excluded.SAMPLE_TYPE, WEIGHT = excluded.WEIGHT, EMP_NUM = excluded.EMP_NUM");
    // Positions are numbered from 1; a row already at a position is overwritten in place through
    // the ON CONFLICT clause.
    for (int p = 0; p < count; ++p)
        db.sql().exec(upsert, {id, p + 1, lists.at(0).at(p), lists.at(1).at(p), lists.at(2).at(p), lists.at(3).at(p)});
    // Positions beyond the new list are deleted, so a batch of 10 saved with 8 positions loses 9
    // and 10.
    db.sql().exec(QStringLiteral("DELETE FROM labrack_batch_samples WHERE BATCH_ID = ? AND POSITION > ?"), {id, count});
    transaction.commit();
    // The answer carries the batch id, its name and the sample count.
    return ResultTable::message(0, QStringLiteral("Batch %1 saved.").arg(name), kSaveColumns, {id, name, samples});
}

ResultTable loadBatch(LabDatabase& db, const ProcedureArgs& args)
{
    // The LEFT JOIN to lab_samples matches only non-empty sample ids, so empty positions still
    // appear, with null sample fields.
    const QString sql = QStringLiteral(
        "SELECT b.BATCH_ID, l.BATCH AS BATCH_NAME, l.BATCH, b.POSITION, b.SAMPLE_ID, b.SAMPLE_TYPE, b.WEIGHT, "
        "b.EMP_NUM, s.KV40_ACTUAL, s.KV40_FLUID, b.EXTRA, b.EXTRA_1, l.INSTRUMENT_ID, l.TEST_GROUP, "
        "0 AS ERROR, '' AS MESSAGE "
        "FROM labrack_batch_samples b JOIN labrack_instrument_batch_log l ON l.BATCH_ID = b.BATCH_ID "
        "LEFT JOIN lab_samples s ON s.WORK_ORDER_NO = b.SAMPLE_ID AND b.SAMPLE_ID <> '' "
        "WHERE b.BATCH_ID = ? ORDER BY b.POSITION");
    // With no batch_id the query runs with NULL; BATCH_ID = NULL is never true in SQL, so the
    // answer has the columns and no rows.
    if (args.isNull("batch_id")) {
        ResultTable none = db.sql().query(sql, {QVariant()});
        return none;
    }
    const qlonglong id = *args.number("batch_id");
    const std::optional<BatchRow> batch = findBatch(db, id);
    if (!batch)
        return ResultTable::message(1, QStringLiteral("Batch %1 does not exist.").arg(id), {"BATCH_ID"}, {id});
    const QString instrument = args.text("instrument_id");
    // An empty instrument skips the ownership check.
    if (!instrument.isEmpty() && batch->instrument.compare(instrument, Qt::CaseInsensitive) != 0)
        return ResultTable::message(2, QStringLiteral("Batch %1 belongs to instrument %2.").arg(batch->name, batch->instrument),
                                    {"BATCH_ID"}, {id});
    return db.sql().query(sql, {id});
}

ResultTable emptyPosition(LabDatabase& db, const ProcedureArgs& args)
{
    const qlonglong id = args.number("batch_id").value_or(0);
    const qlonglong position = args.number("position").value_or(0);
    const QStringList extra{"BATCH_ID", "POSITION"};
    SqliteTransaction transaction(db.sql());
    const std::optional<BatchRow> batch = findBatch(db, id);
    if (!batch)
        return ResultTable::message(1, QStringLiteral("Batch %1 does not exist.").arg(id), extra, {id, position});
    if (batch->closed)
        return ResultTable::message(2, QStringLiteral("Batch %1 is closed and cannot be changed.").arg(batch->name),
                                    extra, {id, position});
    // The row is blanked, not deleted, so the batch keeps its position numbering; the count of
    // changed rows tells whether the position existed.
    const int changed = db.sql().exec(
        QStringLiteral("UPDATE labrack_batch_samples SET SAMPLE_ID = '', SAMPLE_TYPE = '', WEIGHT = '', EMP_NUM = '', "
                       "EXTRA = NULL, EXTRA_1 = NULL WHERE BATCH_ID = ? AND POSITION = ?"),
        {id, position});
    if (changed == 0)
        return ResultTable::message(3, QStringLiteral("Batch %1 has no position %2.").arg(batch->name).arg(position),
                                    extra, {id, position});
    // Numbered parameters let the id be used twice: ?1 is the id and ?2 the time. The count is
    // recomputed from the rows rather than decremented.
    db.sql().exec(QStringLiteral("UPDATE labrack_instrument_batch_log SET DATE_UPDATED = ?2, SAMPLE_COUNT = "
                                 "(SELECT COUNT(*) FROM labrack_batch_samples WHERE BATCH_ID = ?1 AND SAMPLE_ID <> '') "
                                 "WHERE BATCH_ID = ?1"),
                  {id, db.now()});
    transaction.commit();
    return ResultTable::message(0, QStringLiteral("Position %1 of batch %2 is now empty.").arg(position).arg(batch->name),
                                extra, {id, position});
}

ResultTable closeBatch(LabDatabase& db, const ProcedureArgs& args)
{
    const qlonglong id = args.number("batch_id").value_or(0);
    const QString file = args.text("file_name");
    const QStringList extra{"BATCH_ID"};
    SqliteTransaction transaction(db.sql());
    const std::optional<BatchRow> batch = findBatch(db, id);
    if (!batch)
        return ResultTable::message(1, QStringLiteral("Batch %1 does not exist.").arg(id), extra, {id});
    if (batch->closed)
        return ResultTable::message(2, QStringLiteral("Batch %1 is already closed.").arg(batch->name), extra, {id});
    // The file name is part of what makes a batch closed, so one is required.
    if (file.isEmpty())
        return ResultTable::message(3, QStringLiteral("Batch %1 cannot be closed without a file name.").arg(batch->name),
                                    extra, {id});
    // Setting fileName and DATE_COMPLETED makes findBatch see the batch as closed from now on.
    db.sql().exec(QStringLiteral("UPDATE labrack_instrument_batch_log SET fileName = ?, DATE_COMPLETED = ?, "
                                 "COMPLETED_BY = ? WHERE BATCH_ID = ?"),
                  {file, db.now(), args.value("completedby"), id});
    // The weighed samples of the batch now wait for the instrument's results.
    db.sql().exec(QStringLiteral("UPDATE lab_tracking SET STATUS = 'PENDING' WHERE STATUS = 'READY' AND WEIGHED = 1 "
                                 "AND TEST_GROUP = ?1 AND LAB_ID IN (SELECT s.LAB_ID FROM labrack_batch_samples b "
                                 "JOIN lab_samples s ON s.WORK_ORDER_NO = b.SAMPLE_ID WHERE b.BATCH_ID = ?2 "
                                 "AND b.SAMPLE_TYPE = 'SAMPLE')"),
                  {batch->testGroup, id});
    // Both updates are committed together.
    transaction.commit();
    return ResultTable::message(0, QStringLiteral("Batch %1 closed with file %2.").arg(batch->name, file), extra, {id});
}

ResultTable openBatches(LabDatabase& db, const ProcedureArgs& args)
{
    // Open means both DATE_COMPLETED and fileName are null, the opposite of findBatch's closed
    // test.
    return db.sql().query(
        QStringLiteral("SELECT BATCH_ID, BATCH, INSTRUMENT_ID, TEST_GROUP, SAMPLE_COUNT, DATE_CREATED, 0 AS ERROR, "
                       "'' AS MESSAGE FROM labrack_instrument_batch_log WHERE INSTRUMENT_ID = ? AND TEST_GROUP = ? "
                       "AND DATE_COMPLETED IS NULL AND fileName IS NULL ORDER BY BATCH_ID"),
        {args.text("instrument_id"), args.text("test_group")});
}

ResultTable checkRequired(LabDatabase& db, const ProcedureArgs& args)
{
    const QString instrument = args.text("instrumentid");
    // MAX without GROUP BY always yields one row, NULL when no passing check exists, so
    // rows.first() is present.
    const ResultTable last = db.sql().query(
        QStringLiteral("SELECT MAX(DATE_CREATED) FROM labrack_instrument_checkStd WHERE INSTRUMENT_ID = ? AND "
                       "LAB_CODE = ? AND STATUS = 'PASS'"),
        {instrument, args.text("labcode")});
    const QDateTime when = SqliteDb::dateFrom(last.rows.first().at(0));
    // Only a passing check dated on the database's current day counts; one from yesterday answers
    // Y.
    const bool today = when.isValid() && when.date() == db.now().date();
    ResultTable answer;
    answer.columns = QStringList{"CHECK_REQUIRED", "LAST_VERIFICATION_DATE", "INSTRUMENT_ID", "ERROR", "MESSAGE"};
    // CHECK_REQUIRED is N when the balance was verified today and Y otherwise; the date column is
    // null when no valid date was found.
    answer.rows.append(QVariantList{today ? QStringLiteral("N") : QStringLiteral("Y"),
                                    when.isValid() ? QVariant(when) : QVariant(), instrument, 0,
                                    today ? QStringLiteral("The balance was verified today.")
                                          : QStringLiteral("The balance must be verified before work today.")});
    return answer;
}

} // namespace

void BatchProcedures::addTo(ProcedureCatalog& catalog)
{
    // Each registration gives the procedure's name, its parameters with their types and whether
    // each is required, and the function that answers it.
    catalog.addProcedure("labrack", "set_batch_samples",
                         {optional("batch_id", P::Int), optional("batch_name", P::Text), required("sample_id", P::Text),
                          required("sample_type", P::Text), required("weight", P::Text), required("emp_num", P::Text),
                          required("instrument_id", P::Text), required("test_group", P::Text),
                          optional("lab_code", P::Text, core::LabCode)},
                         saveBatch);
    catalog.addProcedure("labrack", "get_batch_samples",
                         {optional("batch_id", P::Int), optional("lab_code", P::Text, core::LabCode),
                          optional("instrument_id", P::Text), optional("test_group", P::Text)},
                         loadBatch);
    catalog.addProcedure("labrack", "set_Batch_Sample_del",
                         {required("batch_id", P::Int), required("position", P::Int)}, emptyPosition);
    catalog.addProcedure("labrack", "Set_Batch_Closed",
                         {required("batch_id", P::Int), required("file_name", P::Text), optional("completedBy", P::Text)},
                         closeBatch);
    catalog.addProcedure("labrack", "get_BatchRacks_Available",
                         {required("instrument_id", P::Text), required("test_group", P::Text)}, openBatches);
    catalog.addProcedure("labrack", "check_standard_required",
                         {required("labcode", P::Text), required("instrumentId", P::Text)}, checkRequired);
}

} // namespace ws::labdb
