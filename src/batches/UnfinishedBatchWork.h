#pragma once

#include "batches/PendingBatchWork.h"

namespace ws::db { class dbModule; }
namespace ws::core { class Dialogs; }

namespace ws::batches {

class Batch;

// What an earlier run left unfinished with its instrument batches, finished at the start of the
// next: a batch whose import file was put in place is closed with that file (not written again),
// and a weighed position kept for its batch is stored there. What cannot be finished is said:
// which batch stays open, which sample is weighed but in no batch.
class UnfinishedBatchWork {
public:
    UnfinishedBatchWork(Batch& batch, db::dbModule& db, core::Dialogs& dialogs);

    void finish();

private:
    void closeWith(const PendingBatchWork::ImportFile& file);
    void store(const PendingBatchWork::Position& position);
    // Puts the position into the batch as read; "" when it could be, else why not.
    QString place(const PendingBatchWork::Position& position);

    Batch& batch;
    db::dbModule& db;
    core::Dialogs& dialogs;
};

} // namespace ws::batches
