#pragma once

#include "batches/Samples.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace ws::batches {

// What the station has promised about its instrument batches and not yet done: weighed positions
// whose batch save failed, and import files written for batches the database has not closed.
// With a file set, every change is written to it before the call returns, so that a program end
// loses none of it: the next start finishes the work or says what is left.
class PendingBatchWork {
public:
    // A weighed position kept for its batch, with what is needed to store it later.
    struct Position {
        Samples sample; // its batch id, position, sample id and type, weight and employee
        QString batchName;
        QString instrument;
        QString testGroup;
    };

    // An import file for a batch that is not closed: about to be put in place, or in place
    // (written) when the database did not close the batch.
    struct ImportFile {
        QString batchId;
        QString batchName;
        QString path;
        QByteArray sha256; // of the file's content, in hex
        bool written = false;
    };

    // Reads what the file holds (none when it does not exist) and keeps the work in it from now
    // on. False, with the reason in error(), when it cannot be read or written.
    bool setFile(const QString& path);
    QString file() const { return path; }
    // Why the last read or write of the file failed; "" when it did not.
    QString error() const { return failure; }

    const QList<Position>& positions() const { return kept; }
    // Keeps a position, in place of one kept before for the same batch and position.
    bool keep(const Position& position);
    bool forgetPositions(const QString& batchId);
    bool forget(const Position& position);

    std::optional<ImportFile> importFile(const QString& batchId) const;
    const QList<ImportFile>& importFiles() const { return files; }
    bool keep(const ImportFile& file);
    bool forgetImportFile(const QString& batchId);

    // A batch id as kept: the value trimmed, "" for none.
    static QString idOf(const QVariant& batchId);

private:
    bool read();
    bool write();

    QString path;
    QString failure;
    QList<Position> kept;
    QList<ImportFile> files;
};

} // namespace ws::batches
