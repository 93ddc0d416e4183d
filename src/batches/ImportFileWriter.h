#pragma once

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
    // tbnShare: the TBN export share of the site file.
    ImportFileWriter(Batch& batch, core::Session& session, core::Dialogs& dialogs,
                     const platform::Clock& clock, QString tbnShare);

    // Writes the file of the session's current batch in the format. Export_Folder is the form's
    // folder: when blank it is fetched from the database and kept there. True when the file is
    // in place and the batch closed; the session's batch values are then cleared.
    bool Make_ImportFile(const ImportFormat& format, QString& Export_Folder);

private:
    bool storesPending(const ImportFormat& format);
    QString folderOf(const ImportFormat& format, QString& Export_Folder);
    bool checkFolder(const ImportFormat& format, const QString& folder);
    bool checkName(const ImportContent& content);
    bool save(const QString& path, const QStringList& lines);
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
