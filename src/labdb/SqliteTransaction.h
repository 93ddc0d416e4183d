#pragma once

namespace ws::labdb {

class SqliteDb;

// A write transaction taken at once (so two stations cannot both read a free rack and both
// take it); rolled back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDb& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    SqliteDb& db;
    bool nested;
    bool open = true;
};

} // namespace ws::labdb
