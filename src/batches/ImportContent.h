#pragma once

#include <QString>
#include <QStringList>

namespace ws::batches {

// One import file made from a batch, before it is written.
struct ImportContent {
    // The sample id (or, for a batch without samples, the batch name) the file is named after.
    QString nameId;
    // The file's name inside the export folder.
    QString fileName;
    // The lines, without their line ends.
    QStringList lines;
    // Whether writing the file completes the batch in the database.
    bool closesBatch = false;
};

} // namespace ws::batches
