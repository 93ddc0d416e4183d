#pragma once

namespace ws::labdb {

class SqliteDb;

// The tables, views and triggers of the laboratory's databases (lab, labrack, kavro, sop) as
// kept in one SQLite file, plus the file's own journal and fault tables.
class LabSchema {
public:
    static constexpr int FORMAT_VERSION = 3;
    static void create(SqliteDb& db);
    // True when the file holds a laboratory database of this format.
    static bool isLabDatabase(SqliteDb& db);
    // Brings a file of an earlier format up to this one; false when it is not of such a format.
    static bool upgrade(SqliteDb& db);
};

} // namespace ws::labdb
