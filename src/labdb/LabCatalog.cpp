/*
 * Resolves the names stations write in statements (database.schema.name) to what the embedded
 * SQLite file holds. find lower-cases the parts, fills in "lab" as the database when none is
 * given, accepts only an empty or "dbo" schema, and looks the result up in one fixed table.
 * Anything not in that table is not reachable by a plain statement.
 */
#include "labdb/LabCatalog.h"

#include <QHash>

namespace ws::labdb {

namespace {

// Built on first use and kept for the process. Its keys are all lower case because find
// lower-cases what it looks up; the stored names keep their own case.
const QHash<QString, LabObject>& objects()
{
    static const QHash<QString, LabObject> all = {
        {"lab.lab_tracking", {LabObject::Table, "lab_tracking"}},
        {"lab.samples", {LabObject::Table, "lab_samples"}},
        {"lab.test_groups", {LabObject::Table, "lab_test_groups"}},
        {"lab.testgroup_kf", {LabObject::Table, "lab_testgroup_kf"}},
        {"lab.testgroup_tanman", {LabObject::Table, "lab_testgroup_tanman"}},
        {"lab.testgroup_tanauto", {LabObject::Table, "lab_testgroup_tanauto"}},
        {"lab.testgroup_tbn", {LabObject::Table, "lab_testgroup_tbn"}},
        {"lab.testgroup_specgravity", {LabObject::Table, "lab_testgroup_SpecGravity"}},
        {"lab.testgroup_screen", {LabObject::Table, "lab_testgroup_screen"}},
        {"lab.testgroup_prtcount", {LabObject::Table, "lab_testgroup_prtcount"}},
        {"kavro.view_employees", {LabObject::View, "kavro_view_employees"}},
        {"sop.documents", {LabObject::Table, "sop_documents"}},
        {"labrack.racks", {LabObject::Table, "labrack_racks"}},
        // The overview page's optional view of the racks and who holds them: here the table itself.
        {"labrack.rack_status", {LabObject::Table, "labrack_racks"}},
        {"labrack.instrument_checkstd", {LabObject::Table, "labrack_instrument_checkStd"}},
        {"labrack.instrument_batch_log", {LabObject::Table, "labrack_instrument_batch_log"}},
        {"labrack.batch_samples", {LabObject::Table, "labrack_batch_samples"}},
        {"labrack.batchfile_directory", {LabObject::Table, "labrack_batchfile_directory"}},
        {"labrack.lab_software_settings", {LabObject::Table, "labrack_Lab_Software_Settings"}},
        {"labrack.tbl_testgroup_count", {LabObject::TableFunction, "TBL_TestGroup_Count"}},
        {"labrack.get_batchfile_directory", {LabObject::ScalarFunction, "get_batchfile_directory"}},
    };
    return all;
}

} // namespace

std::optional<LabObject> LabCatalog::find(const QStringList& parts)
{
    // Four parts would name a server as well, which is refused like an empty name.
    if (parts.isEmpty() || parts.size() > 3)
        return std::nullopt;
    const QString name = parts.last().toLower();
    QString database = QStringLiteral("lab");
    // For ["dbo", "Samples"] the key is "lab.samples". For ["LabRack", "", "Racks"], as in
    // labrack..racks, the empty schema passes and the key is "labrack.racks". For ["lab", "x",
    // "samples"] the answer is nothing.
    if (parts.size() >= 2) {
        const QString schema = parts.at(parts.size() - 2).toLower();
        if (!schema.isEmpty() && schema != QLatin1String("dbo"))
            return std::nullopt;
    }
    if (parts.size() == 3)
        database = parts.first().toLower();
    const auto it = objects().constFind(database + u'.' + name);
    if (it == objects().constEnd())
        return std::nullopt;
    return *it;
}

} // namespace ws::labdb
