#pragma once

#include <QList>
#include <QString>

#include <utility>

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
    // The result tables that take a weight, each with its test group.
    static QList<std::pair<QString, QString>> weighedTables();
    // An expression that gives the stored weight of the test t (columns LAB_ID, TEST_GROUP and
    // RUN_NO) from its test group's result table, or NULL.
    static QString storedWeightOf(const QString& test);
};

} // namespace ws::labdb
