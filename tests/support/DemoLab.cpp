/*
 * Builds a demo laboratory on one of two backends and lets tests reach it two ways: run() goes
 * through the station's connection factory with connectString(), while stored() queries the lab
 * object directly. open() has to succeed first, since both depend on lab and on the path it fixes.
 * Whether served is set decides what dbPath() and connectString() report.
 */
#include "support/DemoLab.h"

#include "labdb/DemoLaboratory.h"

namespace ws::support {

bool DemoLab::open(Backend backend)
{
    if (backend == Backend::FreeTds) {
        served = std::make_unique<ServedLab>();
        // On failure served stays set, so dbPath() and connectString() go on reporting the
        // server's values.
        if (!served->isRunning()) {
            reason = served->failure();
            return false;
        }
        lab = std::move(served->lab);
        clock->setNow(QDateTime::currentDateTime()); // the server's "now" is the system's
    } else if (home.isValid()) {
        lab = labdb::DemoLaboratory::create(dbPath(), home.path(), &reason, clock);
        factory.setClock(clock);
    } else {
        reason = home.errorString();
    }
    // This is set on every path except a failed server start, even when create() left lab null.
    session.ConnectString = connectString();
    return lab != nullptr;
}

QString DemoLab::dbPath() const
{
    return served ? served->path() : home.filePath(QStringLiteral("lab.db"));
}

QString DemoLab::connectString() const
{
    return served ? served->connectString() : QStringLiteral("Embedded=") + dbPath() + u';';
}

labdb::ExecutionResult DemoLab::run(const QString& sql)
{
    labdb::ExecutionResult result;
    // Each call makes and opens its own connection; a failed open comes back raised, carrying that
    // connection's errors.
    std::unique_ptr<db::Connection> connection = factory.create(connectString());
    if (!connection->open(connectString(), 20, 300)) {
        result.raised = true;
        result.errors = connection->errors();
        return result;
    }
    std::unique_ptr<db::Cursor> cursor = connection->execute(sql);
    // Errors are kept even when a cursor comes back, so an error entry beside a result still
    // reaches the caller.
    result.errors = connection->errors();
    if (!cursor) {
        result.raised = true;
        return result;
    }
    result.table.columns = cursor->columns();
    while (cursor->fetch()) {
        QVariantList row;
        for (int i = 0; i < result.table.columns.size(); ++i)
            row.append(cursor->value(i));
        result.table.rows.append(row);
    }
    return result;
}

QVariant DemoLab::stored(const QString& sql, const QVariantList& params)
{
    const labdb::ResultTable table = lab->sql().query(sql, params);
    // Only the first column of the first row is kept; a query with no rows gives a null QVariant.
    return table.rows.isEmpty() ? QVariant() : table.rows.first().value(0);
}

} // namespace ws::support
