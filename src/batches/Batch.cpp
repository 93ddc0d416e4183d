/*
 * Keeps the samples of one instrument batch and moves them to and from the database through stored
 * procedure calls built as SQL text. Get_Batch_Samples fills samples through loadSamples and
 * Add_New_Batch_Sample. When Del_Sample_Position or Save_Batch succeeds, the import file kept for
 * that batch id is dropped, and Save_Batch also drops its pending positions. Values go into the
 * SQL either quoted with their quotes doubled or, for ids and positions, unquoted only after they
 * pass isWholeNumber. Each procedure answer is judged by its first row's ERROR, and write failures
 * of the pending work are reported once by kept.
 */
#include "batches/Batch.h"

#include "db/BufferedCursor.h"
#include "db/dbModule.h"
#include "core/Dialogs.h"
#include "core/Laboratory.h"
#include "core/Session.h"
#include "core/SqlText.h"
#include "core/commonModule.h"
#include "instruments/Catalogue.h"

#include <algorithm>
#include <limits>

namespace ws::batches {

namespace {

using core::LabCode;
const QString Null = QStringLiteral("null");

// A value placed between single quotes: trimmed of blanks, its own quotes doubled.
QString quoted(const QString& value)
{
    // For example " O'Brien " becomes 'O''Brien', so a quote inside the value stays part of the
    // text.
    return QLatin1Char('\'') + core::quoteDoubled(core::trimBlanks(value)) + QLatin1Char('\'');
}

QString trimmedText(const QVariant& value)
{
    return value.isNull() ? QString() : core::trimBlanks(value.toString());
}

// A batch id as sent unquoted: the trimmed id when it is a whole number, else the word null.
QString batchIdParameter(const QVariant& id)
{
    const QString text = trimmedText(id);
    // For example " 42 " is sent as 42 and "abc" as null, so no other text goes into the SQL
    // unquoted.
    return core::isWholeNumber(text) ? text : Null;
}

// Whether the current row reports success: an ERROR of 0 or less. A missing, null or
// unreadable ERROR is a failure, as for the rack.
bool succeeded(const db::Recordset& rows)
{
    const QVariant error = rows.field(QStringLiteral("ERROR"));
    bool number = false;
    const int value = error.toInt(&number);
    // For example an ERROR of 0 or -1 succeeds, while 3 fails, and so does a text that toInt
    // cannot read.
    return !error.isNull() && number && value <= 0;
}

QString messageOf(const db::Recordset& rows)
{
    return core::trimBlanks(rows.text(QStringLiteral("MESSAGE")));
}

// The text stays null when the value is null; otherwise it is trimmed of blanks.
QVariant trimmedVariant(const QVariant& value)
{
    return value.isNull() ? QVariant() : QVariant(core::trimBlanks(value.toString()));
}

// The four comma lists of a batch save, one slot per position in every list.
struct PositionLists {
    QString ids;
    QString types;
    QString weights;
    QString employees;
    // Starts at -1, so it reaches 0 when exactly one position has no sample id; Save_Batch sets
    // rackFull from that.
    int emptyPositions = -1;
    int weighed = 0;
    qsizetype positionWithComma = 0; // first position whose value would split a list; 0 none
};

void appendValue(QString& list, const QVariant& value, qsizetype position, PositionLists& lists)
{
    if (value.isNull())
        return;
    // Single quotes are removed before the comma test, so none reach the quoted list; a null value
    // appends nothing and leaves its slot empty.
    const QString text = core::trimBlanks(value.toString().remove(QLatin1Char('\'')));
    if (text.contains(QLatin1Char(',')) && lists.positionWithComma == 0)
        lists.positionWithComma = position;
    list += text;
}

PositionLists positionLists(QList<Samples>& samples)
{
    PositionLists lists;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        Samples& item = samples[i];
        // Every position first adds a comma to all four lists, which keeps the slots aligned:
        // samples "A", none and "C" give the ids ",A,,C".
        for (QString* list : {&lists.ids, &lists.types, &lists.weights, &lists.employees})
            *list += QLatin1Char(',');
        if (item.isWeighed())
            ++lists.weighed;
        // A weighed sample without an employee gets an empty, non-null number on the sample
        // itself, which stays in samples even when the save fails.
        if (!item.Weight().isNull() && item.Emp_Num().isNull())
            item.setEmp_Num(QStringLiteral(""));
        appendValue(lists.ids, item.Sample_ID(), i + 1, lists);
        appendValue(lists.types, item.Sample_Type(), i + 1, lists);
        appendValue(lists.weights, item.Weight(), i + 1, lists);
        appendValue(lists.employees, item.Emp_Num(), i + 1, lists);
        if (trimmedText(item.Sample_ID()).isEmpty())
            ++lists.emptyPositions;
    }
    return lists;
}

QString wrappedList(const QString& list)
{
    // For example ",A,,C" is sent as ',A,,C,,'.
    return QLatin1Char('\'') + list + QLatin1String(",,'");
}

} // namespace

Batch::Batch(db::dbModule& db, core::Session& session, core::Dialogs& dialogs, EmployeeNumber empNum)
    : db(db)
    , session(session)
    , dialogs(dialogs)
    , empNum(std::move(empNum))
{
}

QString Batch::empNumText() const
{
    return QString::number(empNum());
}

bool Batch::Remove_Sample(const QString& Test_Group, const QString& Lab_Number,
                          const QString& Action)
{
    // In debug mode no database call is made and the sample counts as removed.
    if (session.DebugMode)
        return true;
    const QString sql = QLatin1String("exec lab.dbo.labtrack_testaction @labnumber = '")
        + core::quoteDoubled(Lab_Number) + QLatin1String("', ")
        + QLatin1String("@empnum = ") + empNumText() + QLatin1String(", ")
        + QLatin1String("@labcode = '") + LabCode + QLatin1String("', ")
        + QLatin1String("@testgrp = '") + core::quoteDoubled(core::trimBlanks(Test_Group))
        + QLatin1String("', ")
        + QLatin1String("@testaction = '") + core::quoteDoubled(Action) + QLatin1String("' ");
    db::Recordset rows = db.Get_Recordset(sql, true);
    // Only a first row whose LAB_STATUS trims to DONE counts; no rows gives false.
    const bool done = !rows.eof()
        && core::trimBlanks(rows.text(QStringLiteral("LAB_STATUS"))) == QLatin1String("DONE");
    rows.close();
    return done;
}

bool Batch::Del_Sample_Position(const QVariant& vBatch_id, const QVariant& vPosition)
{
    const QString id = vBatch_id.toString();
    const QString position = vPosition.toString();
    // Both values go into the SQL unquoted, so anything that is not a whole number is refused
    // before the call.
    if (!core::isWholeNumber(id) || !core::isWholeNumber(position)) {
        core::Show_Alert(dialogs,
                          QStringLiteral("The batch position was not deleted: the batch id \"%1\" "
                                         "and the position \"%2\" must be whole numbers.")
                              .arg(id, position));
        return false;
    }
    const QString sql = QLatin1String("exec labrack.dbo.set_Batch_Sample_del @batch_id = ") + id
        + QLatin1String(", @position = ") + position;
    db::Recordset rows = db.Get_Recordset(sql, true);
    bool deleted = false;
    if (!rows.eof()) {
        deleted = succeeded(rows);
        if (!deleted)
            core::Show_Alert(dialogs, messageOf(rows));
    }
    rows.close();
    // Positions are 1-based, so position 3 resets samples[2]. A position outside the list resets
    // no sample, but the delete still counts.
    const qsizetype index = position.toLongLong() - 1;
    if (deleted && index >= 0 && index < samples.size())
        samples[index].Reset_Values();
    if (deleted)
        forgetImportFile(vBatch_id);
    return deleted;
}

db::Recordset Batch::Get_Available_Racks(const QString& InstrumentId, const QString& TestGroup)
{
    const QString sql =
        QLatin1String("exec labrack.dbo.get_BatchRacks_Available @instrument_id = ")
        + quoted(InstrumentId) + QLatin1String(", @test_group = ") + quoted(TestGroup);
    // The recordset is returned open, and the caller must close it.
    return db.Get_Recordset(sql, true);
}

void Batch::Add_New_Batch_Sample(const QVariant& vBatch_id, const QVariant& vPosition,
                                 const QVariant& vSample_Id, const QVariant& vSample_Type,
                                 const QVariant& vWeight, const QVariant& vKV40C_Actual,
                                 const QVariant& vKV40C_Fluid, const QVariant& vExtra,
                                 const QVariant& vExtra1, const QVariant& vEmpNum)
{
    Samples item;
    item.setBatch_Id(vBatch_id);
    // A value that does not fit a field leaves that field as it was; the others are still set.
    bool ok = false;
    // For example " 12 " sets position 12, while 40000, beyond qint16, or a non-number leaves the
    // default position.
    const int position = trimmedText(vPosition).toInt(&ok);
    if (ok && position >= std::numeric_limits<qint16>::min()
        && position <= std::numeric_limits<qint16>::max())
        item.setPosition(static_cast<qint16>(position));
    item.setSample_ID(trimmedVariant(vSample_Id));
    if (!vSample_Type.isNull())
        item.setSample_Type(trimmedText(vSample_Type));
    item.setWeight(trimmedVariant(vWeight));
    item.setKV40C_Actual(vKV40C_Actual);
    item.setKV40C_Fluid(vKV40C_Fluid);
    if (!vExtra.isNull())
        item.setExtra(trimmedText(vExtra));
    if (!vExtra1.isNull())
        item.setExtra_1(trimmedText(vExtra1));
    // An employee number is kept only together with a weight.
    item.setEmp_Num(vWeight.isNull() ? QVariant() : vEmpNum);
    samples.append(item);
}

bool Batch::Set_Batch_Closed(const QVariant& vBatchId, const QVariant& vFileName)
{
    const QString fileName = trimmedText(vFileName);
    // A missing file name ends without a call and without a message.
    if (fileName.isEmpty())
        return false;
    const QString id = trimmedText(vBatchId);
    if (!core::isWholeNumber(id)) {
        core::Show_Alert(dialogs,
                          QStringLiteral("The batch was not closed: its id \"%1\" is not a whole "
                                         "number. Choose the batch again and write its file.")
                              .arg(id));
        return false;
    }
    const QString sql = QLatin1String("exec labrack.dbo.Set_Batch_Closed @batch_id = ") + id
        + QLatin1String(", ") + QLatin1String("@file_name = ") + quoted(fileName)
        + QLatin1String(", ") + QLatin1String("@completedBy = 'VB:Set_Batch_Closed'");
    db::Recordset rows = db.Get_Recordset(sql, true);
    // No answer at all is a failed call (already reported), not a closed batch.
    bool closed = false;
    if (!rows.eof()) {
        closed = succeeded(rows);
        if (!closed)
            core::Show_Alert(dialogs, messageOf(rows));
    }
    rows.close();
    return closed;
}

db::Recordset Batch::Get_Batch_Samples(const QVariant& vBatch_id, const QString& vInstrument_Id,
                                       const QString& vLab_Code, const QString& vtest_group)
{
    const QString sql = QLatin1String("exec labrack.dbo.get_batch_samples @batch_id = ")
        + batchIdParameter(vBatch_id) + QLatin1String(", ")
        + QLatin1String("@lab_code = ") + quoted(vLab_Code) + QLatin1String(", ")
        + QLatin1String("@instrument_id = ") + quoted(vInstrument_Id) + QLatin1String(", ")
        + QLatin1String("@test_group = ") + quoted(vtest_group);
    db::Recordset rows = db.Get_Recordset(sql, true);
    if (rows.eof())
        return rows;
    const QStringList columns = rows.columns();
    QList<QVariantList> read = loadSamples(rows);
    rows.close();
    // The rows already read come back through a buffered cursor with the same columns, since the
    // database recordset is closed once loadSamples has walked it to its end.
    return db::Recordset(nullptr, std::make_unique<db::BufferedCursor>(columns, std::move(read)));
}

QList<QVariantList> Batch::loadSamples(db::Recordset& rows)
{
    samples.clear();
    const QStringList columns = rows.columns();
    const QVariant operatorNumber = int(empNum());
    QList<QVariantList> read;
    for (; !rows.eof(); rows.moveNext()) {
        QVariantList row;
        for (const QString& column : columns)
            row.append(rows.field(column));
        read.append(row);
        // Every row is copied into the returned list, but only rows whose ERROR succeeds become
        // samples.
        if (!succeeded(rows))
            continue;
        Add_New_Batch_Sample(rows.field(QStringLiteral("BATCH_ID")),
                             rows.field(QStringLiteral("POSITION")),
                             rows.field(QStringLiteral("SAMPLE_ID")),
                             rows.field(QStringLiteral("SAMPLE_TYPE")),
                             rows.field(QStringLiteral("WEIGHT")),
                             rows.field(QStringLiteral("KV40_ACTUAL")),
                             rows.field(QStringLiteral("KV40_FLUID")),
                             rows.field(QStringLiteral("EXTRA")),
                             rows.field(QStringLiteral("EXTRA_1")), operatorNumber);
    }
    return read;
}

db::Recordset Batch::get_active_batch(const QString& vtest_group)
{
    // An active batch has neither a completion date nor a file name, and belongs to this test
    // group and the station's lab code.
    const QString sql = QLatin1String("select  ibl.* ")
        + QLatin1String("from    labrack.dbo.instrument_batch_log ibl (nolock) ")
        + QLatin1String("Where   ibl.Date_Completed is null ")
        + QLatin1String("and     ibl.[fileName] is null ")
        + QLatin1String("and     test_group = ") + quoted(vtest_group) + QLatin1String(" ")
        + QLatin1String("and     lab_code = '") + LabCode + QLatin1String("' ");
    return db.Get_Recordset(sql, true);
}

bool Batch::Set_BatchFile_Location(const QString& vInstrumentId, const QString& vTestGroup)
{
    const QString sql =
        QLatin1String("select batchfile_location = labrack.dbo.get_batchfile_directory(")
        + quoted(vInstrumentId) + QLatin1String(", ") + quoted(vTestGroup) + QLatin1String(")");
    db::Recordset rows = db.Get_Recordset(sql, false);
    const QVariant folder = rows.field(QStringLiteral("BATCHFILE_LOCATION"));
    rows.close();
    // A null folder means none is configured for the instrument: not a location.
    if (folder.isNull())
        return false;
    // exportDir changes only here, so a null answer leaves the previous folder in place.
    exportDir = folder.toString();
    return true;
}

bool Batch::Save_Batch(const QVariant& vBatch_id, const QVariant& vBatch_Name,
                       const QVariant& vInstrument_Id, const QString& vtest_group)
{
    // The list of batch test groups is read once, at the first call.
    static const QStringList batchTestGroups = instruments::Catalogue::batchTestGroups();
    // rackFull is false after every early return and is set from the positions only once the call
    // has been made.
    rackFull = false;
    // The test group must match a listed one exactly; only the emptiness test trims it.
    if (vInstrument_Id.isNull() || core::trimBlanks(vtest_group).isEmpty()
        || !batchTestGroups.contains(vtest_group))
        return false;
    if (samples.isEmpty())
        return false;

    const PositionLists lists = positionLists(samples);
    // A comma would shift every later slot of its list, so the save stops before any SQL is sent.
    if (lists.positionWithComma > 0) {
        core::Show_Alert(dialogs,
                          QStringLiteral("The batch was not saved: position %1 holds a comma in "
                                         "its sample id, type, weight or employee number, which "
                                         "would shift the positions after it.")
                              .arg(lists.positionWithComma));
        return false;
    }

    const QString name = trimmedText(vBatch_Name);
    const QString sql = QLatin1String("exec labrack.dbo.set_batch_samples    @batch_id = ")
        + batchIdParameter(vBatch_id) + QLatin1String(", ")
        + QLatin1String("@batch_name = ") + (name.isEmpty() ? Null : quoted(name))
        + QLatin1String(", ")
        + QLatin1String("@sample_id = ") + wrappedList(lists.ids) + QLatin1String(", ")
        + QLatin1String("@sample_type = ") + wrappedList(lists.types) + QLatin1String(", ")
        + QLatin1String("@weight = ") + wrappedList(lists.weights) + QLatin1String(", ")
        + QLatin1String("@emp_num = ") + wrappedList(lists.employees) + QLatin1String(", ")
        + QLatin1String("@instrument_id = ") + quoted(vInstrument_Id.toString())
        + QLatin1String(", ")
        + QLatin1String("@test_group = ") + quoted(vtest_group) + QLatin1String(", ")
        + QLatin1String("@lab_code = '") + LabCode + QLatin1String("'");
    db::Recordset rows = db.Get_Recordset(sql, true);
    bool saved = false;
    if (!rows.eof()) {
        if (succeeded(rows)) {
            batchId = rows.field(QStringLiteral("BATCH_ID"));
            batchName = rows.text(QStringLiteral("BATCH_NAME"));
            saved = true;
            // Batch_AllWeighed is only ever set to true here and is never cleared.
            forgetPending(vBatch_id);
            // A file written before this change no longer shows the batch.
            forgetImportFile(vBatch_id);
            // Only a stored batch may lead to its import file.
            if (lists.weighed == samples.size())
                session.Batch_AllWeighed = true;
        } else {
            // The database's refusal, said as its errors are.
            db.tellError(QLatin1String("Error occured during save:\r\n\r\n") + messageOf(rows));
        }
    }
    rows.close();
    // This is set whether or not the save succeeded, including when the procedure returned no
    // rows.
    rackFull = lists.emptyPositions == 0;
    return saved;
}

bool Batch::keepPending(const PendingBatchWork::Position& position)
{
    return kept(pending.keep(position));
}

bool Batch::hasPending(const QVariant& batchId) const
{
    const QString id = PendingBatchWork::idOf(batchId);
    return std::any_of(pending.positions().cbegin(), pending.positions().cend(),
                       [&](const PendingBatchWork::Position& kept) {
                           return PendingBatchWork::idOf(kept.sample.Batch_Id()) == id;
                       });
}

QList<Samples> Batch::restorePending(const QVariant& batchId)
{
    const QString id = PendingBatchWork::idOf(batchId);
    QList<Samples> restored;
    for (const PendingBatchWork::Position& kept : pending.positions()) {
        const qsizetype index = kept.sample.Position() - 1;
        // A kept sample goes back only to a 1-based position inside the list whose current sample
        // id is empty; positions filled since then are left as they are.
        if (PendingBatchWork::idOf(kept.sample.Batch_Id()) != id || index < 0 || index >= samples.size()
            || !trimmedText(samples[index].Sample_ID()).isEmpty())
            continue;
        samples[index] = kept.sample;
        restored.append(kept.sample);
    }
    return restored;
}

void Batch::forgetPending(const QVariant& batchId)
{
    kept(pending.forgetPositions(PendingBatchWork::idOf(batchId)));
}

bool Batch::keepImportFile(const PendingBatchWork::ImportFile& file)
{
    return kept(pending.keep(file));
}

std::optional<PendingBatchWork::ImportFile> Batch::importFile(const QVariant& batchId) const
{
    const QString id = PendingBatchWork::idOf(batchId);
    // Only whole-number ids are looked up, so any other id has no import file.
    return core::isWholeNumber(id) ? pending.importFile(id) : std::nullopt;
}

void Batch::forgetImportFile(const QVariant& batchId)
{
    kept(pending.forgetImportFile(PendingBatchWork::idOf(batchId)));
}

bool Batch::kept(bool written)
{
    // The alert appears at this object's first failed write only; later failures are returned
    // without a message.
    if (!written && !keepFailureTold)
        core::Show_Alert(dialogs, QStringLiteral("The station could not write its list of unfinished batch work to "
                                                 "\"%1\" (%2). The work is kept until the program ends; if it ends "
                                                 "before the work is done, the work is lost.")
                                      .arg(pending.file(), pending.error()));
    keepFailureTold = keepFailureTold || !written;
    return written;
}

} // namespace ws::batches
