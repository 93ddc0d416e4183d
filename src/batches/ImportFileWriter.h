#pragma once

#include "batches/PendingBatchWork.h"

#include <QString>
#include <QStringList>

namespace ws::platform { class Clock; }
namespace ws::core {
class Dialogs;
struct Session;
}

namespace ws::batches {

class Batch;
class ImportFormat;
struct ImportContent;

// Writes a batch's instrument import file into its export folder and closes the batch.
// The file is written under a temporary name in the same folder, flushed to disk and renamed
// over the final name, so the instrument's software finds the old file or the new one, never a
// part. Anything that stops the file (no folder, a name that would leave the folder, a failed
// write) is told to the operator and leaves the batch open.
class ImportFileWriter {
public:
    // Said when the file is in place but the database did not close its batch: %1 the file's
    // name, %2 its folder, %3 the batch.
    static const QString WrittenNotClosed;

    // tbnShare: the TBN export share of the site file.
    ImportFileWriter(Batch& batch, core::Session& session, core::Dialogs& dialogs,
                     const platform::Clock& clock, QString tbnShare);

    // Writes the file of the session's current batch in the format. Export_Folder is the form's
    // folder: when blank it is fetched from the database and kept there. True when the file is
    // in place and the batch closed; the session's batch values are then cleared.
    bool Make_ImportFile(const ImportFormat& format, QString& Export_Folder);

    // An import file kept for a batch is in place: put there by the station (and maybe taken by
    // the instrument since), or found with the content it was kept with.
    static bool isInPlace(const PendingBatchWork::ImportFile& file);
    static QByteArray sha256Of(const QByteArray& content);

private:
    bool storesPending(const ImportFormat& format);
    QString folderOf(const ImportFormat& format, QString& Export_Folder);
    bool checkFolder(const ImportFormat& format, const QString& folder);
    bool checkName(const ImportContent& content);
    bool save(const QString& path, const ImportContent& content);
    bool closeBatch(const QString& path);
    void refuse(const QString& reason);
    void clearBatchValues();

    Batch& batch;
    core::Session& session;
    core::Dialogs& dialogs;
    const platform::Clock& clock;
    QString tbnShare;
};

} // namespace ws::batches
