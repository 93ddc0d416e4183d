#pragma once

#include "BatchFixture.h"

#include "batches/ImportFileWriter.h"
#include "batches/ImportFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ws::batches {

// One position of a test batch; a null weight is a position not yet weighed.
struct Position {
    const char* id;
    const char* type;
    const char* weight;
};

// The import-file writer on the scripted database, writing into a fresh folder "exports" of a
// temporary directory. The database names that folder (with its trailing separator) for every
// instrument; the TBN share of the site file is the same folder written without one.
class ImportFileFixture : public BatchFixture {
protected:
    ImportFileFixture()
    {
        clock.setNow(QDateTime(QDate(2026, 12, 3), QTime(14, 5)));
        QDir(root.path()).mkdir(QStringLiteral("exports"));
        session.Curr_BatchId = 41;
        session.Curr_BatchName = QStringLiteral("KFC12032026-01");
        session.Curr_SampleId = QStringLiteral("STD5000");
        session.Curr_SampleType = QStringLiteral("STANDARD");
        session.Batch_AllWeighed = true;
    }

    QString folder() const { return root.filePath(QStringLiteral("exports")); }

    // The next folder question is answered with this location (null: none configured).
    void answerFolder(const QVariant& location)
    {
        factory.answerPrefix(QStringLiteral("select batchfile_location"),
                             {QStringLiteral("BATCHFILE_LOCATION")}, {{location}});
    }

    void answerClosed(int error, const QString& message)
    {
        factory.answerPrefix(QStringLiteral("exec labrack.dbo.Set_Batch_Closed"),
                             {QStringLiteral("ERROR"), QStringLiteral("MESSAGE")},
                             {{error, message}});
    }

    void fill(const QList<Position>& positions)
    {
        int number = 0;
        for (const Position& p : positions) {
            const QVariant weight = p.weight ? QVariant(p.weight) : QVariant();
            addPosition(++number, p.id, p.type, weight, operatorNumber);
        }
    }

    bool write(const QString& instrument)
    {
        const std::unique_ptr<ImportFormat> format = ImportFormat::forInstrument(instrument);
        if (!format) {
            ADD_FAILURE() << "no format for " << instrument.toStdString();
            return false;
        }
        ImportFileWriter writer(batch, session, dialogs, clock, tbnShare);
        return writer.Make_ImportFile(*format, exportFolder);
    }

    QStringList filesIn(const QString& path) const
    {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                    QDir::Name);
    }

    QByteArray contentOf(const QString& fileName) const
    {
        QFile file(QDir(folder()).filePath(fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // What the operator is told once the file is in place and the batch closed.
    QString writtenAndClosed(const QString& fileName) const
    {
        return QStringLiteral("The import file \"%1\" is written in the folder \"%2/\" and batch "
                              "KFC12032026-01 is closed.")
            .arg(fileName, folder());
    }

    static QString closeStatement(const QString& path)
    {
        return sentBy([&](Batch& b) { b.Set_Batch_Closed(41, path); }).value(0);
    }

    bool closeWasSent() const
    {
        for (const QString& statement : factory.statements)
            if (statement.contains(QLatin1String("Set_Batch_Closed")))
                return true;
        return false;
    }

    // The session's batch values are those of the open batch.
    void expectBatchStillOpen() const
    {
        EXPECT_FALSE(closeWasSent()) << factory.statements.join('\n').toStdString();
        EXPECT_EQ(session.Curr_BatchId, QVariant(41));
        EXPECT_EQ(session.Curr_BatchName.toString(), QStringLiteral("KFC12032026-01"));
        EXPECT_EQ(session.Curr_SampleId, QStringLiteral("STD5000"));
        EXPECT_EQ(session.Curr_SampleType, QStringLiteral("STANDARD"));
        EXPECT_TRUE(session.Batch_AllWeighed);
    }

    QTemporaryDir root;
    QString tbnShare = folder();
    QString exportFolder;
};

} // namespace ws::batches
