#pragma once

#include <QStringList>
#include <QTextStream>

#include <memory>

namespace ws::labdb {

class LabDatabase;

// The labdb command line: create a laboratory database (empty, demo or large), run one
// statement exactly as a station sends it, show the journal, set faults.
class LabdbTool {
public:
    LabdbTool(QTextStream& out, QTextStream& err);

    // Runs the command; answers the exit status (0 done, 1 failed, 2 wrong usage).
    int run(const QStringList& args);

    static QString usage();

private:
    int create(const QStringList& args);
    int exec(const QStringList& args);
    int journal(const QStringList& args);
    int fault(const QStringList& args);
    int faultAdd(LabDatabase& db, const QStringList& args);

    std::unique_ptr<LabDatabase> openDatabase(const QString& path);
    int wrongUsage(const QString& message);
    static QString shown(const QVariant& value);

    QTextStream& out;
    QTextStream& err;
};

} // namespace ws::labdb
