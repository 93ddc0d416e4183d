#include "batches/ImportFileWriter.h"

#include "batches/Batch.h"
#include "batches/ImportFormat.h"
#include "core/Session.h"
#include "core/commonModule.h"

#include <QFileInfo>
#include <QSaveFile>

namespace ws::batches {

namespace {

const QString StaysOpen = QStringLiteral(" The batch stays open.");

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

} // namespace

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
    const QString folder = folderOf(format, Export_Folder);
    if (!checkFolder(format, folder))
        return false;
    const QString batchName =
        session.Curr_BatchName.isNull() ? QString() : session.Curr_BatchName.toString();
    const ImportContent content = format.compose(batch.sample(), batchName, clock);
    if (!checkName(content))
        return false;
    const QString path = pathIn(folder, content.fileName);
    if (!save(path, content.lines) || !content.closesBatch)
        return false;
    if (!batch.Set_Batch_Closed(session.Curr_BatchId, path))
        return false;
    clearBatchValues();
    return true;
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

bool ImportFileWriter::save(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        for (const QString& line : lines)
            file.write((line + QStringLiteral("\r\n")).toLatin1());
        if (file.commit())
            return true;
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
