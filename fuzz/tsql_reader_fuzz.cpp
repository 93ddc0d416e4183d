// Feeds arbitrary text through the T-SQL reader and runs it as a batch on an empty laboratory
// database: whatever a client sends, the answer is rows or the server's error, never a crash.
#include "labdb/LabDatabase.h"
#include "labdb/SqlError.h"
#include "labdb/TsqlParser.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

using namespace ws;

labdb::LabDatabase& database()
{
    static QTemporaryDir folder;
    static std::unique_ptr<labdb::LabDatabase> lab = [] {
        QString reason;
        std::unique_ptr<labdb::LabDatabase> made =
            labdb::LabDatabase::create(folder.filePath(QStringLiteral("fuzz.db")), &reason);
        if (!made)
            std::abort();
        return made;
    }();
    return *lab;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        for (const QString& statement : labdb::TsqlParser::split(text))
            labdb::TsqlParser::parse(statement);
    } catch (const labdb::SqlError&) {
        // Refused with the server's error: what the reader does with text it cannot read.
    }
    database().executeBatch(text);
    return 0;
}
