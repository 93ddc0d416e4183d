#pragma once

#include <QStringList>
#include <QTextStream>

#include <memory>

namespace ws::labdb {

class LabDatabase;
struct LabFault;

// The labdb command line: create a laboratory database (empty, demo or large), run one
// statement exactly as a station sends it, show the journal, set faults, free a rack a dead
// station held, keep the accounts of the network service and serve the database over TDS.
class LabdbTool {
public:
    // in: where a password is read from (none: passwords cannot be given).
    LabdbTool(QTextStream& out, QTextStream& err, QTextStream* in = nullptr);

    // Runs the command; answers the exit status (0 done, 1 failed, 2 wrong usage).
    int run(const QStringList& args);

    static QString usage();

private:
    int create(const QStringList& args);
    int exec(const QStringList& args);
    int journal(const QStringList& args);
    int fault(const QStringList& args);
    int faultAdd(LabDatabase& db, const QStringList& args);
    int account(const QStringList& args);
    int rack(const QStringList& args);
    int serve(const QStringList& args);
    static QString placeOf(const LabFault& fault);

    std::unique_ptr<LabDatabase> openDatabase(const QString& path);
    int wrongUsage(const QString& message);
    static QString shown(const QVariant& value);

    QTextStream& out;
    QTextStream& err;
    QTextStream* in;
};

} // namespace ws::labdb
