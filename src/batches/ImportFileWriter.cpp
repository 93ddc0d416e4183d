#include "batches/ImportFileWriter.h"

#include "batches/Batch.h"
#include "batches/ImportContent.h"
#include "batches/ImportFormat.h"
#include "core/Session.h"
#include "core/commonModule.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ws::batches {

namespace {

const QString StaysOpen = QStringLiteral(" The batch stays open.");
const QString WrittenAndClosed =
    QStringLiteral("The import file \"%1\" is written in the folder \"%2\" and batch %3 is closed.");

// A sample id or batch name that would put the file outside its folder.
bool leavesFolder(const QString& name)
{
    return name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String(".."));
}

// The folder is expected to end with a separator; one is added when it does not, so that the
// file lands inside it rather than beside it.
QString pathIn(const QString& folder, const QString& fileName)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + fileName;
    return folder + u'/' + fileName;
}

// Every line with its CR LF.
QByteArray fileContent(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += (line + QStringLiteral("\r\n")).toLatin1();
    return bytes;
}

} // namespace

const QString ImportFileWriter::WrittenNotClosed =
    QStringLiteral("The import file \"%1\" is written in the folder \"%2\", but batch %3 could not be "
                   "closed in the database. The batch stays open; \"Save to File\" closes it with this "
                   "file.");

ImportFileWriter::ImportFileWriter(Batch& batch, core::Session& session, core::Dialogs& dialogs,
                                   const platform::Clock& clock, QString tbnShare)
    : batch(batch)
    , session(session)
    , dialogs(dialogs)
    , clock(clock)
    , tbnShare(std::move(tbnShare))
{
}

bool ImportFileWriter::Make_ImportFile(const ImportFormat& format, QString& Export_Folder)
{
    // A file already written for this batch is not written again (a TAN file would differ by
    // its time stamps, and the instrument may have read it): only the closing is tried again.
    if (const std::optional<PendingBatchWork::ImportFile> written = batch.importFile(session.Curr_BatchId);
        written && isInPlace(*written))
        return closeBatch(written->path);
    if (!storesPending(format))
        return false;
    const QString folder = folderOf(format, Export_Folder);
    if (!checkFolder(format, folder))
        return false;
    const QString batchName =
        session.Curr_BatchName.isNull() ? QString() : session.Curr_BatchName.toString();
    const ImportContent content = format.compose(batch.sample(), batchName, clock);
    if (!checkName(content))
        return false;
    const QString path = pathIn(folder, content.fileName);
    if (!save(path, content) || !content.closesBatch)
        return false;
    return closeBatch(path);
}

bool ImportFileWriter::isInPlace(const PendingBatchWork::ImportFile& file)
{
    if (file.written)
        return true;
    // Kept just before the file was put in place: it is there only if its content is.
    QFile found(file.path);
    return found.open(QIODevice::ReadOnly) && sha256Of(found.readAll()) == file.sha256;
}

QByteArray ImportFileWriter::sha256Of(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

// Closes the batch with its written file; a batch left open keeps that file for the next try.
bool ImportFileWriter::closeBatch(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    const QString folder = path.chopped(fileName.size());
    const QString batchName = session.Curr_BatchName.toString().trimmed();
    if (!batch.Set_Batch_Closed(session.Curr_BatchId, path)) {
        core::Show_Alert(dialogs, WrittenNotClosed.arg(fileName, folder, batchName));
        return false;
    }
    batch.forgetImportFile(session.Curr_BatchId);
    core::Show_Alert(dialogs, WrittenAndClosed.arg(fileName, folder, batchName));
    clearBatchValues();
    return true;
}

// The file shows what the database holds: weighed positions whose save failed are stored first.
bool ImportFileWriter::storesPending(const ImportFormat& format)
{
    if (!batch.hasPending(session.Curr_BatchId)
        || batch.Save_Batch(session.Curr_BatchId, session.Curr_BatchName, format.Instrument(),
                            format.Test_Group()))
        return true;
    refuse(QStringLiteral("The import file was not written: batch %1 holds weighed positions that "
                          "could not be stored in the database.")
               .arg(session.Curr_BatchName.toString().trimmed()));
    return false;
}

QString ImportFileWriter::folderOf(const ImportFormat& format, QString& Export_Folder)
{
    if (format.onTbnShare())
        return tbnShare.trimmed();
    if (Export_Folder.trimmed().isEmpty()
        && batch.Set_BatchFile_Location(format.Instrument(), format.Test_Group()))
        Export_Folder = batch.Export_Dir().trimmed();
    return Export_Folder;
}

bool ImportFileWriter::checkFolder(const ImportFormat& format, const QString& folder)
{
    if (folder.trimmed().isEmpty()) {
        refuse(format.onTbnShare()
                   ? QStringLiteral("The import file was not written: no TBN export share is set "
                                    "in the site file.")
                   : QStringLiteral("The import file was not written: no export folder is set up "
                                    "for instrument %1 (%2).")
                         .arg(format.Instrument(), format.Test_Group()));
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        refuse(QStringLiteral("The import file was not written: the export folder \"%1\" does "
                              "not exist or cannot be reached.")
                   .arg(folder));
        return false;
    }
    return true;
}

bool ImportFileWriter::checkName(const ImportContent& content)
{
    if (content.nameId.trimmed().isEmpty()) {
        refuse(QStringLiteral("The import file was not written: the batch has no sample and no "
                              "name to name the file after."));
        return false;
    }
    if (leavesFolder(content.nameId)) {
        refuse(QStringLiteral("The import file was not written: its name \"%1\" holds a path "
                              "separator or \"..\" and would leave the export folder.")
                   .arg(content.fileName));
        return false;
    }
    return true;
}

bool ImportFileWriter::save(const QString& path, const ImportContent& content)
{
    const QByteArray bytes = fileContent(content.lines);
    // The buffered lines reach the disk at the flush, which is where a full disk fails (the commit
    // would not notice it). A file that fails anywhere on the way is discarded with the QSaveFile:
    // nothing is left under the final name.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()) {
        // Kept before the file takes its name, so that a program ended in between finds it.
        PendingBatchWork::ImportFile kept{PendingBatchWork::idOf(session.Curr_BatchId),
                                          session.Curr_BatchName.toString().trimmed(), path, sha256Of(bytes)};
        const bool closes = content.closesBatch && !kept.batchId.isEmpty();
        if (closes)
            batch.keepImportFile(kept);
        if (file.commit()) {
            kept.written = true;
            if (closes)
                batch.keepImportFile(kept);
            return true;
        }
        if (closes)
            batch.forgetImportFile(session.Curr_BatchId);
    }
    refuse(QStringLiteral("The import file \"%1\" could not be written: %2.")
               .arg(path, file.errorString()));
    return false;
}

void ImportFileWriter::refuse(const QString& reason)
{
    core::Show_Alert(dialogs, reason + StaysOpen);
}

void ImportFileWriter::clearBatchValues()
{
    const QString empty = QStringLiteral("");
    session.Curr_SampleType = empty;
    session.Curr_SampleId = empty;
    session.Curr_BatchId = empty;
    session.Curr_BatchName = empty;
    session.Batch_AllWeighed = false;
}

} // namespace ws::batches
