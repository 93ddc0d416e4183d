#pragma once

#include "batches/PendingBatchWork.h"
#include "batches/Samples.h"
#include "db/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace ws::db { class dbModule; }
namespace ws::core {
class Dialogs;
struct Session;
}

namespace ws::batches {

// One instrument batch as stored in labrack, with its positions in position order, and the
// statements that create, load, edit and close it.
class Batch {
public:
    // The logged-in operator's employee number (-1 when nobody is logged in).
    using EmployeeNumber = std::function<qint16()>;

    Batch(db::dbModule& db, core::Session& session, core::Dialogs& dialogs, EmployeeNumber empNum);

    QVariant Batch_Id() const { return batchId; }
    void setBatch_Id(const QVariant& value) { batchId = value; }
    // The batch name given by the database (the field "Batch").
    QString Batch_Name() const { return batchName; }
    void setBatch_Name(const QString& value) { batchName = value; }
    QString Instrument_Id() const { return instrumentId; }
    void setInstrument_Id(const QString& value) { instrumentId = value; }
    QString Lab_Code() const { return labCode; }
    void setLab_Code(const QString& value) { labCode = value; }
    QString Test_Group() const { return testGroup; }
    void setTest_Group(const QString& value) { testGroup = value; }
    qint16 Sample_Count() const { return sampleCount; }
    void setSample_Count(qint16 value) { sampleCount = value; }
    QVariant Date_Created() const { return dateCreated; }
    void setDate_Created(const QVariant& value) { dateCreated = value; }
    QVariant Date_Completed() const { return dateCompleted; }
    void setDate_Completed(const QVariant& value) { dateCompleted = value; }
    QVariant Date_Updated() const { return dateUpdated; }
    void setDate_Updated(const QVariant& value) { dateUpdated = value; }
    QString Export_Dir() const { return exportDir; }
    void setExport_Dir(const QString& value) { exportDir = value; }
    bool is_RackFull() const { return rackFull; }
    void setis_RackFull(bool value) { rackFull = value; }

    // The positions; position p of the batch is item p - 1.
    QList<Samples>& sample() { return samples; }
    const QList<Samples>& sample() const { return samples; }

    // Applies a test action to a sample; true when the laboratory reports it "DONE".
    bool Remove_Sample(const QString& Test_Group, const QString& Lab_Number, const QString& Action);
    // Deletes one stored position and empties it in memory.
    bool Del_Sample_Position(const QVariant& vBatch_id, const QVariant& vPosition);
    // The batches that can feed the instrument, unread.
    db::Recordset Get_Available_Racks(const QString& InstrumentId, const QString& TestGroup);
    // Appends one position in memory.
    void Add_New_Batch_Sample(const QVariant& vBatch_id, const QVariant& vPosition,
                              const QVariant& vSample_Id, const QVariant& vSample_Type,
                              const QVariant& vWeight, const QVariant& vKV40C_Actual,
                              const QVariant& vKV40C_Fluid, const QVariant& vExtra,
                              const QVariant& vExtra1, const QVariant& vEmpNum);
    // Marks a batch complete once its import file is written.
    bool Set_Batch_Closed(const QVariant& vBatchId, const QVariant& vFileName);
    // Loads a stored batch into sample() and returns its rows from the first one.
    db::Recordset Get_Batch_Samples(const QVariant& vBatch_id, const QString& vInstrument_Id,
                                    const QString& vLab_Code, const QString& vtest_group);
    // The open batches of a test group.
    db::Recordset get_active_batch(const QString& vtest_group);
    // Fetches the folder of the instrument's import files into Export_Dir.
    bool Set_BatchFile_Location(const QString& vInstrumentId, const QString& vTestGroup);
    // Creates or updates the stored batch with all its positions.
    bool Save_Batch(const QVariant& vBatch_id, const QVariant& vBatch_Name,
                    const QVariant& vInstrument_Id, const QString& vtest_group);

    // Positions placed and weighed whose batch save failed: shown again when their batch is read
    // and stored with its next save. False when they could not be kept beyond the program's end.
    bool keepPending(const PendingBatchWork::Position& position);
    bool hasPending(const QVariant& batchId) const;
    // Puts the batch's pending positions into sample() where the read left them empty; returns
    // those put back.
    QList<Samples> restorePending(const QVariant& batchId);

    // The import file of a batch the database did not close (or not yet): trying again closes
    // the batch with it instead of writing another. False when it could not be kept beyond the
    // program's end.
    bool keepImportFile(const PendingBatchWork::ImportFile& file);
    std::optional<PendingBatchWork::ImportFile> importFile(const QVariant& batchId) const;
    void forgetImportFile(const QVariant& batchId);

    // The work above, kept in a file once the station names one.
    PendingBatchWork& pendingWork() { return pending; }

private:
    QString empNumText() const;
    void forgetPending(const QVariant& batchId);
    // Tells once that the pending work could not be kept in its file.
    bool kept(bool written);
    // Appends the rows of a loaded batch to sample(); returns them all for reading again.
    QList<QVariantList> loadSamples(db::Recordset& rows);

    db::dbModule& db;
    core::Session& session;
    core::Dialogs& dialogs;
    EmployeeNumber empNum;

    QVariant batchId;
    QString batchName;
    QString instrumentId;
    QString labCode;
    QString testGroup;
    qint16 sampleCount = 0;
    QVariant dateCreated;
    QVariant dateCompleted;
    QVariant dateUpdated;
    QString exportDir;
    bool rackFull = false;
    QList<Samples> samples;
    PendingBatchWork pending;
    bool keepFailureTold = false;
};

} // namespace ws::batches
