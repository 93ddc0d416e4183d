/*
 * Keeps a station's unfinished batch work in memory and mirrors it to one JSON file: weighed
 * positions keyed by trimmed batch id and position, and one import file per batch id. setFile
 * names the file and merges what it holds beneath what memory already has. After that, each keep
 * or forget that changes memory rewrites the whole file through a QSaveFile. With no file set,
 * changes stay in memory and still report success. error() gives the reason for the last failed
 * read or write.
 */
#include "batches/PendingBatchWork.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace ws::batches {

namespace {

// Null comes back as "", the same as an empty text, so a value never set and a value set empty are
// kept alike.
QString keptText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QJsonObject toJson(const PendingBatchWork::Position& position)
{
    const Samples& sample = position.sample;
    // The batch id is stored already trimmed by idOf, so a position read back matches the one kept
    // when compared with samePlace.
    return QJsonObject{{QStringLiteral("batch id"), PendingBatchWork::idOf(sample.Batch_Id())},
                       {QStringLiteral("batch"), position.batchName},
                       {QStringLiteral("instrument"), position.instrument},
                       {QStringLiteral("test group"), position.testGroup},
                       {QStringLiteral("position"), sample.Position()},
                       {QStringLiteral("sample id"), keptText(sample.Sample_ID())},
                       {QStringLiteral("sample type"), sample.Sample_Type()},
                       {QStringLiteral("weight"), keptText(sample.Weight())},
                       {QStringLiteral("employee"), keptText(sample.Emp_Num())}};
}

PendingBatchWork::Position positionOf(const QJsonObject& json)
{
    PendingBatchWork::Position position;
    Samples& sample = position.sample;
    // A missing key reads as "" or 0 rather than null. Fields the JSON does not hold, such as
    // detail id or run number, keep their defaults.
    sample.setBatch_Id(json.value(QStringLiteral("batch id")).toString());
    sample.setPosition(static_cast<qint16>(json.value(QStringLiteral("position")).toInt()));
    sample.setSample_ID(json.value(QStringLiteral("sample id")).toString());
    sample.setSample_Type(json.value(QStringLiteral("sample type")).toString());
    sample.setWeight(json.value(QStringLiteral("weight")).toString());
    sample.setEmp_Num(json.value(QStringLiteral("employee")).toString());
    position.batchName = json.value(QStringLiteral("batch")).toString();
    position.instrument = json.value(QStringLiteral("instrument")).toString();
    position.testGroup = json.value(QStringLiteral("test group")).toString();
    return position;
}

QJsonObject toJson(const PendingBatchWork::ImportFile& file)
{
    // The hash is hex text, so Latin-1 carries it into the JSON and back without loss.
    return QJsonObject{{QStringLiteral("batch id"), file.batchId},
                       {QStringLiteral("batch"), file.batchName},
                       {QStringLiteral("path"), file.path},
                       {QStringLiteral("sha256"), QString::fromLatin1(file.sha256)},
                       {QStringLiteral("written"), file.written}};
}

PendingBatchWork::ImportFile importFileOf(const QJsonObject& json)
{
    return {json.value(QStringLiteral("batch id")).toString(), json.value(QStringLiteral("batch")).toString(),
            json.value(QStringLiteral("path")).toString(),
            json.value(QStringLiteral("sha256")).toString().toLatin1(), json.value(QStringLiteral("written")).toBool()};
}

// Two positions fill the same slot when their trimmed batch ids and position numbers match. Sample
// id and weight do not count, so a reweighed slot replaces its earlier entry.
bool samePlace(const PendingBatchWork::Position& a, const PendingBatchWork::Position& b)
{
    return PendingBatchWork::idOf(a.sample.Batch_Id()) == PendingBatchWork::idOf(b.sample.Batch_Id())
        && a.sample.Position() == b.sample.Position();
}

} // namespace

// Both sides of a position comparison pass through here, so " 42 " and "42" count as one batch.
QString PendingBatchWork::idOf(const QVariant& batchId)
{
    return keptText(batchId).trimmed();
}

// The path is set before reading, so even after a failed read, later writes go to this file.
bool PendingBatchWork::setFile(const QString& file)
{
    path = file;
    return read();
}

bool PendingBatchWork::read()
{
    failure.clear();
    QFile file(path);
    // A file that does not exist yet is not a failure: memory stays as it is and nothing is
    // written.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        failure = file.errorString();
        return false;
    }
    QJsonParseError parsed;
    const QJsonObject json = QJsonDocument::fromJson(file.readAll(), &parsed).object();
    // Text that is not JSON sets failure and leaves memory untouched. A top-level value that is
    // not an object reads as empty and merges nothing.
    if (parsed.error != QJsonParseError::NoError) {
        failure = parsed.errorString();
        return false;
    }
    // What is kept in memory comes first: it is newer than the file.
    for (const QJsonValue& value : json.value(QStringLiteral("positions")).toArray()) {
        const Position position = positionOf(value.toObject());
        if (std::none_of(kept.cbegin(), kept.cend(), [&](const Position& k) { return samePlace(k, position); }))
            kept.append(position);
    }
    for (const QJsonValue& value : json.value(QStringLiteral("import files")).toArray()) {
        const ImportFile read = importFileOf(value.toObject());
        // An import file comes from the file only when memory has none for its batch id. Of
        // duplicates in the file, the first one read wins, because later ones then find it.
        if (!importFile(read.batchId))
            files.append(read);
    }
    return true;
}

bool PendingBatchWork::write()
{
    // Without a file, the work lives only in memory and the change counts as done.
    if (path.isEmpty())
        return true;
    QJsonArray positionList;
    for (const Position& position : std::as_const(kept))
        positionList.append(toJson(position));
    QJsonArray fileList;
    for (const ImportFile& file : std::as_const(files))
        fileList.append(toJson(file));
    const QByteArray content = QJsonDocument(QJsonObject{{QStringLiteral("positions"), positionList},
                                                         {QStringLiteral("import files"), fileList}})
                                   .toJson();
    // Whole or not at all: the file is replaced only once the new one is on the disk.
    QSaveFile file(path);
    // A short write or a failed commit leaves the old file whole and puts the reason in failure.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit()) {
        failure.clear();
        return true;
    }
    failure = file.errorString();
    return false;
}

bool PendingBatchWork::keep(const Position& position)
{
    // A known slot is replaced where it stands, keeping the list order. A new slot goes at the
    // end.
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const Position& k) { return samePlace(k, position); });
    if (found != kept.end())
        *found = position;
    else
        kept.append(position);
    return write();
}

bool PendingBatchWork::forgetPositions(const QString& batchId)
{
    // When nothing is removed, nothing has changed, so the file is not rewritten and the call
    // succeeds.
    if (kept.removeIf([&](const Position& k) { return idOf(k.sample.Batch_Id()) == batchId; }) == 0)
        return true;
    return write();
}

bool PendingBatchWork::forget(const Position& position)
{
    if (kept.removeIf([&](const Position& k) { return samePlace(k, position); }) == 0)
        return true;
    return write();
}

// Returns a copy of the first entry whose batch id matches exactly. No trimming is done here.
std::optional<PendingBatchWork::ImportFile> PendingBatchWork::importFile(const QString& batchId) const
{
    for (const ImportFile& file : files) {
        if (file.batchId == batchId)
            return file;
    }
    return std::nullopt;
}

bool PendingBatchWork::keep(const ImportFile& file)
{
    // At most one entry per batch id: the old one goes and the new one joins at the end. This is
    // how a file marked written replaces its entry kept before the commit.
    files.removeIf([&](const ImportFile& f) { return f.batchId == file.batchId; });
    files.append(file);
    return write();
}

bool PendingBatchWork::forgetImportFile(const QString& batchId)
{
    if (files.removeIf([&](const ImportFile& f) { return f.batchId == batchId; }) == 0)
        return true;
    return write();
}

} // namespace ws::batches
