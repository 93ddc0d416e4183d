/*
 * Builds the exact statement text the station's records send, spacing and stray blanks included,
 * so tests can feed the lab the same strings. Each function concatenates fixed pieces with its
 * arguments inserted verbatim. String arguments are wrapped in single quotes without doubling any
 * quote inside them. Ids such as rackId, labId and batchId go in bare, so a caller passes a number
 * or null as text. Several builders write the lab code VELMOR as a constant instead of taking it
 * as an argument.
 */
#pragma once

#include <QString>
#include <QStringList>

// The statement texts exactly as the station's records put them together, piece by piece, so
// that the tests send what a station sends.
namespace ws::labdb::test::texts {

inline QString acquisition(const QString& rackId, int empNum, const QString& station, const QString& action)
{
    // With rackId "101", empNum 1001, station "SCALE" and action "GET" this gives @rack_id = 101,
    // @emp_num = 1001, @station = 'SCALE', @action = 'GET'.
    return QStringLiteral("exec labrack.dbo.rack_acquisition_upd @rack_id = ") + rackId + ", " + "@emp_num = "
        + QString::number(empNum) + ", " + "@station = '" + station + "', " + "@action = '" + action + "'";
}

inline QString rackPriority(const QString& lab, const QString& group, bool scale)
{
    // An empty group is sent as null; otherwise it is quoted and followed by a space.
    const QString g = group.isEmpty() ? QStringLiteral(", null") : ", '" + group + "' ";
    // The positional arguments are lab, group, 0, 0 and a final 0, five in all. scale inserts 1, 0
    // before the last one, giving seven, with 1 at index 4.
    return QStringLiteral("labrack.dbo.get_rack_priority ") + "'" + lab + "' " + g + ", 0" + ", 0"
        + (scale ? QStringLiteral(", 1, 0 ") : QString()) + ", 0";
}

inline QString outstandingRacks(const QString& lab, const QString& group, const QString& priority,
                                const QString& station)
{
    // An empty group leaves @test_group out entirely, unlike rackPriority, which sends null.
    const QString g = group.isEmpty() ? QString() : ", @test_group = '" + group + "' ";
    // An empty priority is sent as null; otherwise it is quoted.
    const QString p = priority.isEmpty() ? QStringLiteral(", @priority = null") : ", @priority = '" + priority + "'";
    QString x;
    // SCALE and PARTICLE COUNT BATCH ask for weighing. SPAT and VISUAL each set their own flag to
    // -1 and the other to null. Any other station adds nothing.
    if (station == QLatin1String("SCALE") || station == QLatin1String("PARTICLE COUNT BATCH"))
        x = QStringLiteral(", @weight_required = 1, @isWeighed = 0 ");
    else if (station == QLatin1String("SPAT"))
        x = QStringLiteral(", @spat = -1, @visual = null ");
    else if (station == QLatin1String("VISUAL"))
        x = QStringLiteral(", @spat = null, @visual = -1 ");
    // The double space before @lab_code comes from the trailing blank plus the next piece and
    // stays part of the text.
    return QStringLiteral("labrack.dbo.outstanding_racks ") + " @lab_code = '" + lab + "' " + g + p + x;
}

inline QString testGroupCount(const QString& lab, bool weighedOnly)
{
    // weighedOnly appends a WHERE on isWeighed. The parser test expects that filter in its rewrite
    // onto the temp table.
    return QStringLiteral("select * from labrack.dbo.TBL_TestGroup_Count('") + lab + "',null) "
        + (weighedOnly ? QStringLiteral("where isWeighed = 1 ") : QString());
}

inline QString rackSample(const QString& labNumber, const QString& lab, const QString& group)
{
    // Only labNumber, lab and group vary. The other six arguments are fixed, and the double space
    // after the procedure name is part of the text.
    return QStringLiteral("exec labrack.dbo.Get_RackSample  ") + "@lab_number = '" + labNumber + "', "
        + "@lab_code = '" + lab + "', " + "@lab_id = null, " + "@test_group = '" + group + "', "
        + "@weight_required = 0, " + "@showWeighed = 0, " + "@status = 'READY', " + "@test = 'n' ";
}

inline QString rackLoad(const QString& rackDesc, const QString& group, bool scale)
{
    // scale adds the weighing arguments after the quoted group; without it the text ends at the
    // closing quote.
    return QStringLiteral("exec labrack.dbo.outstanding_rackTests ") + "@rack_desc = '" + rackDesc + "', "
        + "@test_group = '" + group + "'" + (scale ? QStringLiteral(", @weight_required = 1, @showWeighed = 0 ") : QString());
}

inline QString settings()
{
    // The pieces keep the record's spacing, such as three spaces after FROM, so the text matches
    // byte for byte.
    return QStringLiteral("SELECT * ") + "FROM   labrack.dbo.Lab_Software_Settings (nolock) " + "ORDER "
        + "BY     software_id, " + "Setting";
}

// weight: the SQL value the weight record makes: " '12.34' " or " null ".
inline QString resultUpdate(const QString& suffix, const QString& weight, int empNum, const QString& labId, int run)
{
    // suffix picks the testgroup_ table. weight goes in unquoted because the caller passes the SQL
    // value already formed, and labId goes in bare.
    return QStringLiteral("update lab.dbo.testgroup_") + suffix + " " + "set    weight = " + weight + ", "
        + "       emp_num = " + QString::number(empNum) + " " + "where  lab_id = " + labId + " "
        + "and    run_no = " + QString::number(run) + " " + "and    date_completed is null ";
}

inline QString trackingUpdate(const QString& weight, const QString& labId, const QString& group)
{
    // isNumeric(weight) = 0 limits the update to READY rows whose weight is not yet numeric. In
    // the parser test this condition becomes ws_isnumeric.
    return QStringLiteral("update lab.dbo.lab_tracking ") + "set    weight = " + weight + " " + "where  lab_id = "
        + labId + " " + "and    test_group = '" + group + "' " + "and    status = 'READY' "
        + "and    isNumeric(weight) = 0 ";
}

inline QString documents(const QString& group)
{
    // The group is trimmed and followed by ';', so "KF " searches for 'KF;' in Test_Group.
    return QStringLiteral("select * from sop.dbo.documents (nolock) where charindex('") + group.trimmed()
        + ";', Test_Group) > 0";
}

inline QString saveCheck(const QString& instrument, int empNum, const QString& passFail, const QString& result)
{
    // The lab code is fixed as VELMOR and the creation time comes from getdate(). passFail and
    // result are quoted as given.
    return QStringLiteral("insert into labrack.dbo.instrument_checkStd (") + "       INSTRUMENT_ID, "
        + "       LAB_CODE, " + "       DATE_CREATED, " + "       EMP_NUM, " + "       STATUS, " + "       RESULT ) "
        + "values('" + instrument + "', " + "       '" + "VELMOR" + "', " + "       getdate(), " + "       "
        + QString::number(empNum) + ", " + "       '" + passFail + "', " + "       '" + result + "' )";
}

inline QString checkRequired(const QString& instrument)
{
    // Both arguments are named, the form the accepted cases vary in case, spacing and comments.
    return QStringLiteral("exec labrack.dbo.check_standard_required ") + "@labcode = '" + "VELMOR" + "', "
        + "@instrumentId = '" + instrument + "'";
}

inline QString batchTestAction(const QString& group, const QString& labNumber, int empNum, const QString& action)
{
    // The group is trimmed before quoting; labNumber and action are quoted as given.
    return QStringLiteral("exec lab.dbo.labtrack_testaction @labnumber = '") + labNumber + "', " + "@empnum = "
        + QString::number(empNum) + ", " + "@labcode = '" + "VELMOR" + "', " + "@testgrp = '" + group.trimmed()
        + "', " + "@testaction = '" + action + "' ";
}

inline QString deletePosition(const QString& batchId, const QString& position)
{
    // Both values go in bare, so a caller sending text must add the quotes itself.
    return QStringLiteral("exec labrack.dbo.set_Batch_Sample_del @batch_id = ") + batchId + ", @position = " + position;
}

inline QString availableBatches(const QString& instrument, const QString& group)
{
    return QStringLiteral("exec labrack.dbo.get_BatchRacks_Available @instrument_id = '") + instrument
        + "', @test_group = '" + group + "'";
}

inline QString closeBatch(const QString& batchId, const QString& fileName)
{
    // @completedBy is always the fixed text 'VB:Set_Batch_Closed'.
    return QStringLiteral("exec labrack.dbo.Set_Batch_Closed @batch_id = ") + batchId + ", " + "@file_name = '"
        + fileName + "', " + "@completedBy = 'VB:Set_Batch_Closed'";
}

inline QString batchSamples(const QString& batchId, const QString& instrument, const QString& group)
{
    // batchId goes in bare; the lab code is fixed as VELMOR.
    return QStringLiteral("exec labrack.dbo.get_batch_samples @batch_id = ") + batchId + ", " + "@lab_code = " + "'"
        + "VELMOR" + "'" + ", " + "@instrument_id = " + "'" + instrument + "'" + ", " + "@test_group = " + "'" + group
        + "'";
}

inline QString activeBatch(const QString& group)
{
    // The group is trimmed. This is the statement the parser test rewrites onto
    // labrack_instrument_batch_log with the hint dropped.
    return QStringLiteral("select  ibl.* ") + "from    labrack.dbo.instrument_batch_log ibl (nolock) "
        + "Where   ibl.Date_Completed is null " + "and     ibl.[fileName] is null " + "and     test_group = '"
        + group.trimmed() + "' " + "and     lab_code = '" + "VELMOR" + "' ";
}

inline QString batchFileLocation(const QString& instrument, const QString& group)
{
    return QStringLiteral("select batchfile_location = labrack.dbo.get_batchfile_directory('") + instrument + "', '"
        + group + "')";
}

// One position list as the batch record sends it: ",A,,C" wrapped as "',A,,C,,'".
inline QString positionList(const QStringList& values)
{
    // Each value is prefixed with a comma and two commas close the list. So {"A", "", "C"} gives
    // ',A,,C,,' in quotes, and an empty list gives ',,'.
    QString list;
    for (const QString& v : values)
        list += "," + v;
    return "'" + list + ",,'";
}

inline QString saveBatch(const QString& batchId, const QString& batchName, const QStringList& ids,
                         const QStringList& types, const QStringList& weights, const QStringList& emps,
                         const QString& instrument, const QString& group)
{
    // The four lists come from positionList. batchId and batchName go in bare, so the text null
    // can be passed for a new batch.
    return QStringLiteral("exec labrack.dbo.set_batch_samples    @batch_id = ") + batchId + ", " + "@batch_name = "
        + batchName + ", " + "@sample_id = " + positionList(ids) + ", " + "@sample_type = " + positionList(types) + ", "
        + "@weight = " + positionList(weights) + ", " + "@emp_num = " + positionList(emps) + ", " + "@instrument_id = "
        + "'" + instrument + "'" + ", " + "@test_group = " + "'" + group + "'" + ", " + "@lab_code = '" + "VELMOR" + "'";
}

inline QString screenQuery(const QString& labId)
{
    // labId goes in bare, the other arguments are fixed, and the lab code is VELMOR.
    return QStringLiteral("exec lab.dbo.tgrp_query @testgroup = 'SCREEN', ") + "@labid = " + labId + ", "
        + "@labcode = '" + "VELMOR" + "', " + "@status = 'READY', " + "@histories = 'N'";
}

// ratings in the order white_metal, babbitt, precipitate, silt, debris, dirt, appearance, odor,
// h2o_emul, h2o_free; "" is sent as null.
inline QString screenUpdate(const QString& labId, const QStringList& ratings, const QString& completed, int run,
                            const QString& v, const QString& s, const QString& i)
{
    static const QStringList names{"@white_metal = ", "@babbitt = ", "@precipitate = ", "@silt = ", "@debris = ",
                                   "@dirt = ", "@appearance = ", "@odor = ", "@h2o_emul = ", "@h2o_free = "};
    QString sql = QStringLiteral("exec lab.dbo.tgrp_Screen_upd ") + "@labid = " + labId + ", "
        + "@saveaction = 'UPDATE', " + "@testgroup = 'SCREEN', ";
    for (int k = 0; k < names.size(); ++k) {
        // ratings.value(k) yields an empty string past the end, so a short list sends null for the
        // remaining ratings.
        const QString value = ratings.value(k).trimmed();
        // A non-empty rating is quoted with a trailing space before its comma; null has no such
        // space.
        sql += names.at(k) + (value.isEmpty() ? QStringLiteral("null") : "'" + value + "' ") + ", ";
    }
    // completed and the three status values go in bare, so the caller passes null or a number as
    // text.
    return sql + "@completed = " + completed + ", " + "@runno = " + QString::number(run) + ", " + "@status_visual = "
        + v + ", " + "@status_spat = " + s + ", " + "@status_image = " + i;
}

inline QString screenTestAction(int empNum, const QString& labId, const QString& action)
{
    // Named form keyed by lab id, with the test group fixed as SCREEN.
    return QStringLiteral("exec lab.dbo.labtrack_testaction ") + "@empnum = " + QString::number(empNum) + ", "
        + "@labId = '" + labId + "', " + "@testgrp = 'SCREEN', " + "@testAction = '" + action + "'";
}

inline QString redoParticleCount(const QString& labNumber, const QString& fullName)
{
    // The trimmed full name sits inside the quoted comments text, and no space follows the comma
    // before @return_status.
    return QStringLiteral("exec Lab.dbo.labtrack_inserttest  @labnumber = '") + labNumber + "', " + "@labcode = '"
        + "VELMOR" + "', " + "@testgrp = 'PrtCount', " + "@class = 'REDO', "
        + "@comments = 'Test inserted by technician (" + fullName.trimmed() + ")'," + "@return_status = 'Y'";
}

// counts: pc2, pc5, pc15, pc25, pc50, pc100, pc200
inline QString importParticleCounts(const QString& labNumber, const QString& volume, const QStringList& counts,
                                    int empNum)
{
    static const QStringList names{"@pc2m = '", "@pc5m = '", "@pc15m = '", "@pc25m = '", "@pc50m = '", "@pc100m = '",
                                   "@pc200m = '"};
    // labNumber is trimmed here; volume is quoted as given.
    QString sql = QStringLiteral("exec Lab.dbo.import_PC002 @labnumber = '") + labNumber.trimmed() + "', "
        + "@instrumentid = 'PC002', " + "@filename = 'USER_INTERFACE', " + "@labcode = '" + "VELMOR" + "', "
        + "@method = 'ISO4406', " + "@sampleVolume = '" + volume + "', " + "@factorVolume = 1, ";
    // counts.value(k) is empty past the end, so missing counts are sent as empty quoted strings,
    // not null.
    for (int k = 0; k < names.size(); ++k)
        sql += names.at(k) + counts.value(k) + "', ";
    return sql + "@empnum = " + QString::number(empNum) + ", " + "@test = 'N' ";
}

inline QString removeParticleCount(const QString& labNumber, int empNum, const QString& action)
{
    // Same shape as batchTestAction, with the group fixed as PrtCount and not trimmed.
    return QStringLiteral("exec lab.dbo.labtrack_testaction @labnumber = '") + labNumber + "', " + "@empnum = "
        + QString::number(empNum) + ", " + "@labcode = '" + "VELMOR" + "', " + "@testgrp = 'PrtCount', "
        + "@testaction = '" + action + "' ";
}

} // namespace ws::labdb::test::texts
