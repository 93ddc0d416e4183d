/*
 * Finishes, at start-up, the work that batch.pendingWork() still lists from an earlier run. It
 * handles every import file first, then every kept position. A file that was put in place closes
 * its batch; a file that was not put in place is dropped from the list. A position is placed into
 * the batch's sample list and the batch is saved. If that fails, the position is dropped from the
 * list and the operator is told the sample is in no batch. Each outcome is reported through an
 * alert.
 */
#include "batches/UnfinishedBatchWork.h"

#include "batches/Batch.h"
#include "batches/ImportFileWriter.h"
#include "core/Laboratory.h"
#include "core/commonModule.h"
#include "db/dbModule.h"

#include <QFileInfo>

namespace ws::batches {

namespace {

const QString ClosedWithFile = QStringLiteral(
    "Batch %1 is closed with its import file \"%2\", which was put in place before the program ended; the file "
    "was not written again.");
const QString StoredNow = QStringLiteral(
    "Sample %1, weighed before the program ended, is now stored at position %2 of batch %3.");
const QString InNoBatch = QStringLiteral("Sample %1 is weighed (%2 g) but in no batch: %3 Place it in a batch again.");
const QString NeverStored = QStringLiteral("the new batch it was placed in was never stored.");
const QString NotStored = QStringLiteral("position %1 of batch %2, kept for it before the program ended, could not "
                                         "be stored.");
const QString Taken = QStringLiteral("position %1 of batch %2 now holds sample %3.");

} // namespace

UnfinishedBatchWork::UnfinishedBatchWork(Batch& batch, db::dbModule& db, core::Dialogs& dialogs)
    : batch(batch)
    , db(db)
    , dialogs(dialogs)
{
}

void UnfinishedBatchWork::finish()
{
    // Copies: finishing a piece of work takes it off the lists.
    for (const PendingBatchWork::ImportFile& file : QList(batch.pendingWork().importFiles()))
        closeWith(file);
    // Positions are stored only after every file has been handled.
    for (const PendingBatchWork::Position& position : QList(batch.pendingWork().positions()))
        store(position);
}

void UnfinishedBatchWork::closeWith(const PendingBatchWork::ImportFile& file)
{
    // A file never put in place leaves the batch to be written as usual.
    if (!ImportFileWriter::isInPlace(file)) {
        batch.forgetImportFile(file.batchId);
        return;
    }
    // The file name is the path's last part, and chopping it off leaves the folder with its
    // separator. For example, "/out/TBN_A12.SSD" gives "TBN_A12.SSD" and "/out/".
    const QString fileName = QFileInfo(file.path).fileName();
    // The record is dropped only when the close succeeds. Otherwise it stays listed and the
    // operator is told the file was written but the batch is not closed.
    if (batch.Set_Batch_Closed(file.batchId, file.path)) {
        batch.forgetImportFile(file.batchId);
        core::Show_Alert(dialogs, ClosedWithFile.arg(file.batchName, fileName));
        return;
    }
    // Kept: "Save to File" closes the batch with it.
    core::Show_Alert(dialogs,
                     ImportFileWriter::WrittenNotClosed.arg(fileName, file.path.chopped(fileName.size()), file.batchName));
}

void UnfinishedBatchWork::store(const PendingBatchWork::Position& position)
{
    const Samples& sample = position.sample;
    const QString id = PendingBatchWork::idOf(sample.Batch_Id());
    // This reason stands when the sample has no batch id, since nothing is tried for it then.
    QString reason = NeverStored;
    QString databaseText;
    if (!id.isEmpty()) {
        // Database messages raised while placing and saving are gathered here and read as text
        // before this scope ends.
        const db::dbModule::HeldErrors errors(db);
        reason = place(position);
        // Save_Batch runs only when place succeeded; a failed save becomes the NotStored reason.
        if (reason.isEmpty() && !batch.Save_Batch(id, position.batchName, position.instrument, position.testGroup))
            reason = NotStored.arg(sample.Position()).arg(position.batchName);
        databaseText = errors.text();
    }
    if (reason.isEmpty()) {
        core::Show_Alert(dialogs, StoredNow.arg(PendingBatchWork::idOf(sample.Sample_ID()))
                                      .arg(sample.Position())
                                      .arg(position.batchName));
        // Show_Alert skips this when no message was gathered.
        core::Show_Alert(dialogs, databaseText); // warnings of a save that was done
        return;
    }
    // On failure the position is taken off the pending list, and the alert asks the operator to
    // place the sample again.
    batch.pendingWork().forget(position);
    const QString said = InNoBatch.arg(PendingBatchWork::idOf(sample.Sample_ID()), PendingBatchWork::idOf(sample.Weight()), reason);
    // Database messages, when there are any, follow the explanation after a blank line.
    core::Show_Alert(dialogs, databaseText.isEmpty() ? said : said + QStringLiteral("\r\n\r\n") + databaseText);
}

QString UnfinishedBatchWork::place(const PendingBatchWork::Position& position)
{
    const Samples& sample = position.sample;
    const QString id = PendingBatchWork::idOf(sample.Batch_Id());
    // Only whether the batch yields any row matters here: no rows means the batch cannot be read,
    // so the position is not stored.
    db::Recordset rows = batch.Get_Batch_Samples(id, position.instrument, core::LabCode, position.testGroup);
    const bool read = !rows.eof();
    rows.close();
    if (!read)
        return NotStored.arg(sample.Position()).arg(position.batchName);
    QList<Samples>& samples = batch.sample();
    // Positions are 1-based. For example, position 5 gives index 4; if the list holds 3 entries,
    // empty positions 4 and 5 are added. The loop relies on each Add_New_Batch_Sample call growing
    // batch.sample() by one.
    const qsizetype index = sample.Position() - 1;
    // Positions the batch never stored are added empty up to this one.
    while (samples.size() <= index)
        batch.Add_New_Batch_Sample(id, samples.size() + 1, QString(), QString(), QString(), QString(), QString(),
                                   QString(), QString(), QString());
    const QString there = PendingBatchWork::idOf(samples[index].Sample_ID());
    // A position that is empty or already holds this same sample is overwritten; one holding a
    // different sample is left alone and reported as taken.
    if (!there.isEmpty() && there != PendingBatchWork::idOf(sample.Sample_ID()))
        return Taken.arg(sample.Position()).arg(position.batchName, there);
    samples[index] = sample;
    return {};
}

} // namespace ws::batches
