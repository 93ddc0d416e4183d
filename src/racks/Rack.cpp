/*
 * Holds one laboratory rack for the signed-in operator. It loads the rack's positions from the
 * database into RackPositions, each with a result record for the operator's station. It takes and
 * gives back the rack through a stored procedure. It re-reads the rack to see whether the hold
 * still stands, and it reads the software settings. Rack_Status_Update and the position reads use
 * the rack id and test group that Rack_Load set. Every statement is built as text, with quoted
 * values passed through quoteDoubled.
 */
#include "racks/Rack.h"

#include "db/dbModule.h"
#include "platform/Clock.h"
#include "results/PrtCount.h"
#include "results/Screen.h"
#include "results/SqlValues.h"
#include "results/Weights.h"
#include "core/SqlText.h"

#include <algorithm>
#include <limits>

namespace ws::racks {

namespace {

// The settings of every software, ordered by software id and then setting name; Get_SoftwareId
// takes its id from the first row.
const QString settingsQuery = QStringLiteral("SELECT * ")
    + "FROM   labrack.dbo.Lab_Software_Settings (nolock) "
    + "ORDER "
    + "BY     software_id, "
    + "Setting";

// What the rack's status box shows when the database failed a call, instead of what it held.
const QString LoadFailed = QStringLiteral("NOT LOADED: the laboratory database reported an error.");
const QString GetFailed = QStringLiteral("NOT TAKEN: the laboratory database reported an error.");

// An exact, case-sensitive comparison against each code.
bool isOneOf(const QString& station, std::initializer_list<const char*> codes)
{
    return std::any_of(codes.begin(), codes.end(),
                       [&](const char* code) { return station == QLatin1String(code); });
}

// The received time of a sample row; drivers hand it over as a date-time or as ISO text.
QDateTime receivedAt(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    QString text = value.toString().trimmed();
    // A space between date and time becomes 'T', so "YYYY-MM-DD hh:mm:ss.zzz" parses as ISO. Text
    // that still fails gives an invalid date-time, which Rack_Load skips.
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

} // namespace

Rack::Rack(db::dbModule& db, core::Session& session, core::Dialogs& dialogs,
           const platform::Clock& clock, const results::Operator& oEmployee)
    : db(db)
    , session(session)
    , dialogs(dialogs)
    , clock(clock)
    , oEmployee(oEmployee)
{
    // Back to the site's connection string, so a fallback that a call put in its place does not
    // outlive the rack. Without a site string the fallback is all there is, and it stays.
    if (!session.SiteConnectString.isEmpty())
        session.ConnectString = session.SiteConnectString;
    // The Rack starts with no id, description or positions, and no hold.
    Initialize_pos();
}

std::shared_ptr<RackPositions> Rack::Pos(int item) const
{
    // Positions are numbered from 1; 0 or anything past the loaded count gives null.
    if (item < 1 || item > int(m_Pos.size()))
        return nullptr;
    return m_Pos.at(item - 1);
}

const racks::Settings* Rack::Setting(const QString& name) const
{
    for (const racks::Settings& row : m_Settings) {
        // The first case-insensitive match wins; Load_settings keeps names unique in that sense.
        if (row.Setting().compare(name, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

bool Rack::Rack_Status_Update(const QString& sAction)
{
    // Only GET (take) and PUT (give back) reach the database; any other action returns false with
    // nothing changed.
    if (sAction != QLatin1String("GET") && sAction != QLatin1String("PUT"))
        return false;
    // The rack id goes into the statement unquoted, so it is checked first; a refusal returns
    // false before any call.
    if (!results::unquotedValuesValid(dialogs, {{QStringLiteral("rack id"), m_Rack_id}}))
        return false;
    const QString station = core::trimBlanks(oEmployee.Station);
    db::Recordset rs = db.Get_Recordset(
        QStringLiteral("exec labrack.dbo.rack_acquisition_upd @rack_id = ") + m_Rack_id + ", "
            + "@emp_num = " + QString::number(oEmployee.Emp_Num) + ", "
            + "@station = '" + core::quoteDoubled(station) + "', "
            + "@action = '" + sAction + "'",
        true);
    // A GET that got no open result marks the rack as not held and shows the failure text; a PUT
    // that fails this way changes nothing.
    if (!rs.isOpen() && sAction == QLatin1String("GET")) {
        holdsRack = false;
        m_Rack_Status = GetFailed;
    }
    // With no row, the holder fields, hold and status are left as they were, apart from the GET
    // failure just set.
    if (rs.eof())
        return false;

    bool granted = false;
    m_Curr_User = QString();
    m_Curr_Station.clear();
    m_Rack_Status.clear();
    const QVariant error = rs.field(QStringLiteral("ERROR"));
    // A null ERROR counts as refused, like a nonzero one; CURR_USER and CURR_STATION then name
    // whoever holds the rack.
    if (!error.isNull() && error.toInt() == 0) {
        m_Curr_User = oEmployee.Emp_Num;
        m_Curr_Station = station;
        granted = true;
    } else {
        const QVariant user = rs.field(QStringLiteral("CURR_USER"));
        const QVariant holder = rs.field(QStringLiteral("CURR_STATION"));
        if (!user.isNull())
            m_Curr_User = user;
        if (!holder.isNull())
            m_Curr_Station = core::trimBlanks(holder.toString());
    }
    // The hold is what the last answer to GET said; a granted PUT gives it up.
    if (sAction == QLatin1String("GET")) {
        holdsRack = granted;
        // The acquisition time is kept only on a granted GET whose answer has DATE_ACQUIRED.
        // takenAgain compares later reads against it, and a null here turns those checks off.
        acquired = granted && rs.hasField(QStringLiteral("DATE_ACQUIRED")) ? rs.field(QStringLiteral("DATE_ACQUIRED"))
                                                                           : QVariant();
    } else if (granted) {
        holdsRack = false;
    }
    const QVariant message = rs.field(QStringLiteral("MESSAGE"));
    // The database's MESSAGE becomes the status text; without one, the text stays empty.
    if (!message.isNull())
        m_Rack_Status = message.toString();
    rs.close();
    return granted;
}

bool Rack::isRackLoggedOut(bool) const
{
    // Returns the hold flag; the argument is ignored.
    return holdsRack;
}

bool Rack::heldInOperatorsName() const
{
    // True when this Rack does not hold the rack, yet the last answer names the operator's own
    // number and station (blanks trimmed, case ignored).
    return !holdsRack && !m_Curr_User.toString().isEmpty() && m_Curr_User.toString() == QString::number(oEmployee.Emp_Num)
        && core::trimBlanks(m_Curr_Station).compare(core::trimBlanks(oEmployee.Station), Qt::CaseInsensitive) == 0;
}

void Rack::Initialize_pos()
{
    m_Rack_id.clear();
    m_Rack_Desc.clear();
    Pos_Release();
}

void Rack::Pos_Release()
{
    m_Pos.clear();
    m_loadedTestGroup.clear();
    // Dropping the positions also drops the hold flag, so a released Rack never claims the rack.
    holdsRack = false;
}

db::Recordset Rack::Get_Rack_Priority(const QString& sLabCode, const QString& sTestGroup)
{
    // An empty test group is passed as null; otherwise it is quoted as given, not trimmed.
    const QString group = sTestGroup.isEmpty()
        ? QStringLiteral(", null")
        : QStringLiteral(", '") + core::quoteDoubled(sTestGroup) + "' ";
    // Only the SCALE station adds these arguments.
    const QString scale = oEmployee.Station == QLatin1String("SCALE") ? QStringLiteral(", 1, 0 ")
                                                                       : QString();
    return db.Get_Recordset(QStringLiteral("labrack.dbo.get_rack_priority ")
                                + "'" + core::quoteDoubled(core::trimBlanks(sLabCode)) + "' "
                                + group + ", 0" + ", 0" + scale + ", 0",
                            true);
}

db::Recordset Rack::Get_Samples(const QString& sTestGroup, const QString& sPriority)
{
    const QString group = sTestGroup.isEmpty()
        ? QString()
        : QStringLiteral(", @test_group = '") + core::quoteDoubled(sTestGroup) + "' ";
    const QString priority = sPriority.isEmpty()
        ? QStringLiteral(", @priority = null")
        : QStringLiteral(", @priority = '") + core::quoteDoubled(core::trimBlanks(sPriority)) + "'";
    QString station;
    // Station codes are compared exactly; any other station adds no station arguments.
    if (isOneOf(oEmployee.Station, {"SCALE", "PARTICLE COUNT BATCH"}))
        station = QStringLiteral(", @weight_required = 1, @isWeighed = 0 ");
    else if (oEmployee.Station == QLatin1String("SPAT"))
        station = QStringLiteral(", @spat = -1, @visual = null ");
    else if (oEmployee.Station == QLatin1String("VISUAL"))
        station = QStringLiteral(", @spat = null, @visual = -1 ");
    const QString labCode = core::quoteDoubled(core::trimBlanks(oEmployee.Lab_Code));
    return db.Get_Recordset(QStringLiteral("labrack.dbo.outstanding_racks ")
                                + " @lab_code = '" + labCode + "' " + group + priority + station,
                            true);
}

db::Recordset Rack::Rack_Outstanding_Tests(bool isWeighed)
{
    QString sql = QStringLiteral("select * from labrack.dbo.TBL_TestGroup_Count('")
        + core::quoteDoubled(core::trimBlanks(m_Lab_Code)) + "',null) ";
    // The second argument of the table function is always null; with isWeighed, only rows flagged
    // weighed come back.
    if (isWeighed)
        sql += QStringLiteral("where isWeighed = 1 ");
    return db.Get_Recordset(sql, true);
}

QString Rack::Sample_Found(const QVariant& Lab_Number, const QVariant& Test_Group)
{
    // Without a matching row, the current description comes back unchanged.
    QString found = m_Rack_Desc;
    db::Recordset rs = db.Get_Recordset(
        QStringLiteral("exec labrack.dbo.Get_RackSample  ")
            + "@lab_number = '" + core::quoteDoubled(core::trimBlanks(Lab_Number.toString())) + "', "
            + "@lab_code = '" + core::quoteDoubled(core::trimBlanks(m_Lab_Code)) + "', "
            + "@lab_id = null, "
            + "@test_group = '" + core::quoteDoubled(core::trimBlanks(Test_Group.toString())) + "', "
            + "@weight_required = 0, "
            + "@showWeighed = 0, "
            + "@status = 'READY', "
            + "@test = 'n' ",
        true);
    if (!rs.eof())
        found = core::trimBlanks(rs.text(QStringLiteral("RACK_DESC")));
    rs.close();
    return found;
}

bool Rack::weighingStation() const
{
    return isOneOf(oEmployee.Station, {"SCALE", "PARTICLE COUNT BATCH"});
}

QString Rack::rackTestsQuery(const QString& sId, const QString& sTestGroup) const
{
    QString sql = QStringLiteral("exec labrack.dbo.outstanding_rackTests ")
        + "@rack_desc = '" + core::quoteDoubled(sId) + "', "
        + "@test_group = '" + core::quoteDoubled(core::trimBlanks(sTestGroup)) + "'";
    // Weighing stations add the weight arguments. Position_Now, stillHeldHere and Rack_Load all
    // read the rack through this one query.
    if (weighingStation())
        sql += QStringLiteral(", @weight_required = 1, @showWeighed = 0 ");
    return sql;
}

bool Rack::sameHolder(const db::Recordset& rs) const
{
    // A holder match needs CURR_USER's text to equal the operator's number, and the station to
    // match after trimming, ignoring case.
    return rs.text(QStringLiteral("CURR_USER")) == QString::number(oEmployee.Emp_Num)
        && core::trimBlanks(rs.text(QStringLiteral("CURR_STATION")))
               .compare(core::trimBlanks(oEmployee.Station), Qt::CaseInsensitive) == 0;
}

bool Rack::takenAgain(const db::Recordset& rs) const
{
    // A changed DATE_ACQUIRED means the rack was given back and taken again since this Rack's GET.
    // With no stored time or no such column, the rack is never counted as taken again.
    return !acquired.isNull() && rs.hasField(QStringLiteral("DATE_ACQUIRED"))
        && rs.field(QStringLiteral("DATE_ACQUIRED")) != acquired;
}

Rack::PositionNow Rack::Position_Now(int item)
{
    PositionNow now;
    const std::shared_ptr<RackPositions> position = Pos(item);
    if (!position)
        return now;
    db::Recordset rs = db.Get_Recordset(rackTestsQuery(m_Rack_Desc, m_loadedTestGroup), true);
    now.read = rs.isOpen();
    // A hold is dropped when the first row names another holder or a newer acquisition; an empty
    // or failed read leaves it as it was. now.read tells the caller whether the read itself
    // worked.
    if (!rs.eof() && holdsRack && (!sameHolder(rs) || takenAgain(rs)))
        holdsRack = false;
    now.held = holdsRack;
    for (; !rs.eof(); rs.moveNext()) {
        // Looks for the loaded position's lab id among the rows; without a match, the weight stays
        // empty.
        if (core::trimBlanks(rs.text(QStringLiteral("LAB_ID"))) == core::trimBlanks(position->Lab_Id())) {
            now.weight = core::trimBlanks(rs.text(QStringLiteral("WEIGHT")));
            break;
        }
    }
    rs.close();
    return now;
}

bool Rack::stillHeldHere()
{
    // Without a stored acquisition time there is nothing to compare, so the flag answers without a
    // database call.
    if (!holdsRack || acquired.isNull())
        return holdsRack;
    db::Recordset rs = db.Get_Recordset(rackTestsQuery(m_Rack_Desc, m_loadedTestGroup), true);
    // A rack that cannot be read, or that another holder has, is given back as before (that
    // holder's hold is safe: the database refuses the give-back and says who has it).
    if (!rs.eof() && sameHolder(rs) && takenAgain(rs))
        holdsRack = false;
    rs.close();
    return holdsRack;
}

void Rack::Rack_Load(const QString& sId, const QString& sTestGroup)
{
    // Releasing first drops the hold and the old positions, so a load never keeps an earlier hold.
    Pos_Release();
    db::Recordset rs = db.Get_Recordset(rackTestsQuery(sId, sTestGroup), true);

    qint16 counter = 0;
    // The rack date starts at now and moves back to the earliest valid received time among the
    // rows; with none, it stays now.
    QDateTime rackDate = clock.now();
    m_Rack_Status.clear();
    m_Curr_User = QString();
    m_Curr_Station.clear();
    m_Rack_id.clear();
    if (!rs.isOpen())
        m_Rack_Status = LoadFailed;
    // The rack-wide fields come from the first row only.
    if (!rs.eof()) {
        m_Rack_id = rs.text(QStringLiteral("RACK_ID"));
        const QVariant status = rs.field(QStringLiteral("CURRENT_RACK_STATUS"));
        const QVariant user = rs.field(QStringLiteral("CURR_USER"));
        const QVariant station = rs.field(QStringLiteral("CURR_STATION"));
        if (!status.isNull())
            m_Rack_Status = status.toString();
        if (!user.isNull())
            m_Curr_User = user;
        if (!station.isNull())
            m_Curr_Station = station.toString();
    }
    for (; !rs.eof(); rs.moveNext()) {
        // Positions are numbered from 1 in the database; a missing or unreadable one, one past
        // what a position index holds, or one not above those loaded, takes the next index.
        bool known = false;
        // POSITION values 1, 2 and 5 give p = 0, 1 and 4. After two rows m_Pos holds 2, so empty
        // positions fill indexes 2 and 3 and the third row takes index 4. A repeated 2 after that
        // takes index 5.
        const int p = rs.field(QStringLiteral("POSITION")).toInt(&known) - 1;
        known = known && p < std::numeric_limits<qint16>::max();
        while (known && int(m_Pos.size()) < p)
            Rack_Set(nullptr, counter++);
        Rack_Set(&rs, counter++);
        const QDateTime received = receivedAt(rs.field(QStringLiteral("RECEIVED_DATETIME")));
        if (received.isValid() && rackDate > received)
            rackDate = received;
    }
    // Empty positions pad the rack up to MIN_POSITIONS.
    while (int(m_Pos.size()) < MIN_POSITIONS)
        Rack_Set(nullptr, counter++);
    rs.close();
    m_Rack_Date = rackDate;
    // The trimmed test group is what later reads of this rack query with.
    m_loadedTestGroup = core::trimBlanks(sTestGroup);
}

void Rack::Rack_Set(const db::Recordset* rRS, qint16 vPosition)
{
    auto position = std::make_shared<RackPositions>();
    QString status;
    // An empty position keeps lab id "0", an empty status and run 0, and so is inactive.
    QString labId = QStringLiteral("0");
    QString labCode;
    QString priority;
    qint16 runNo = 0;
    const bool empty = rRS == nullptr;
    if (rRS) {
        const QVariant kv40Actual = rRS->field(QStringLiteral("KV40_ACTUAL"));
        const QVariant kv40Fluid = rRS->field(QStringLiteral("KV40_FLUID"));
        position->setKV40C_Actual(kv40Actual.isNull() ? QVariant(QString()) : kv40Actual);
        position->setKV40C_Fluid(kv40Fluid.isNull() ? QString() : kv40Fluid.toString());
        position->setTargetWeight(core::trimBlanks(rRS->text(QStringLiteral("DESIRED_WEIGHT"))));
        status = core::trimBlanks(rRS->text(QStringLiteral("STATUS")));
        priority = core::trimBlanks(rRS->text(QStringLiteral("PRIORITY")));
        // RUN_NO is read as a number and rounded, so 2.6 becomes 3; a non-numeric value gives 0.
        runNo = qint16(qRound(rRS->field(QStringLiteral("RUN_NO")).toDouble()));
        position->setSample_Desc(rRS->text(QStringLiteral("WORK_ORDER_NO")));
        labId = rRS->text(QStringLiteral("LAB_ID"));
        labCode = rRS->text(QStringLiteral("LAB_CODE"));
        position->setComponent_Code(core::trimBlanks(rRS->text(QStringLiteral("COMPONENT_CODE"))));
        position->setDoPicture(rRS->field(QStringLiteral("DOPICTURE")).toInt() == 1);
    } else {
        position->setKV40C_Actual(QString());
        position->setKV40C_Fluid(QString());
    }
    // PENDING is shown as DONE, and so gets the weighed handling below.
    if (status == QLatin1String("PENDING"))
        status = QStringLiteral("DONE");

    position->setPos(vPosition);
    position->setStatus(status);
    position->setInit_Status(status);
    position->setRun_no(runNo);
    position->setPriority(priority);
    // Only a position with a status is active.
    position->setActive(!status.isEmpty());
    position->setLab_Id(labId);

    // At stations without a result record, the position's record stays unset.
    if (std::unique_ptr<results::TestResult> record = resultRecord()) {
        record->setLab_Id(labId);
        record->setLab_Code(labCode);
        record->setRun_no(runNo);
        record->setPriority(priority);
        record->setStatus(status);
        record->setIsEmpty(empty);
        auto* weights = dynamic_cast<results::Weights*>(record.get());
        if (weights)
            weights->setSample_Desc(position->Sample_Desc());
        // A sample loaded as weighed holds a stored weight, so clearing it (a re-weigh) is a change
        // to write; the answer carries the weight itself where the laboratory's procedure gives it.
        if (weights && status == QLatin1String("DONE")) {
            const bool given = rRS && rRS->hasField(QStringLiteral("WEIGHT"));
            // With no WEIGHT column, the default weight is the status text "DONE" and no stored
            // weight is set.
            weights->setDflt_Weight(given ? rRS->text(QStringLiteral("WEIGHT")) : status);
            if (given)
                weights->setStored_Weight(core::trimBlanks(rRS->text(QStringLiteral("WEIGHT"))));
        }
        position->setRec(std::move(record));
    }
    m_Pos.push_back(std::move(position));
}

// The result record this station fills for a sample; none at other stations.
std::unique_ptr<results::TestResult> Rack::resultRecord() const
{
    const QString& station = oEmployee.Station;
    // A station matching none of the lists gets no record. "PARTICLE COUNT BATCH" gets a
    // particle-count record here, though weighingStation also counts it as weighing.
    if (isOneOf(station, {"PC", "PARTICLE COUNT", "PARTICLE COUNT BATCH"}))
        return std::make_unique<results::PrtCount>(db, session, dialogs, oEmployee);
    if (isOneOf(station, {"SCREENING", "SCREEN", "SPAT", "VISUAL"}))
        return std::make_unique<results::Screen>(db, dialogs);
    if (isOneOf(station, {"SCALE", "WEIGH"}))
        return std::make_unique<results::Weights>(db, session, dialogs);
    return nullptr;
}

db::Recordset Rack::Rack_GetSettings()
{
    return db.Get_Recordset(settingsQuery, true);
}

void Rack::Get_SoftwareId()
{
    // Cleared first, so without a software name or any settings row the id stays null. Otherwise
    // it is the first row's id in software-id order.
    m_softWare_id = QVariant();
    if (m_softWare_Name.isEmpty())
        return;
    db::Recordset rs = Rack_GetSettings();
    if (!rs.eof())
        m_softWare_id = rs.field(QStringLiteral("SOFTWARE_ID"));
    rs.close();
}

void Rack::Load_settings()
{
    m_Settings.clear();
    db::Recordset rs = Rack_GetSettings();
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant name = rs.field(QStringLiteral("SETTING"));
        // Names are unique keys: a repeated name keeps the first row.
        if (name.isNull() || Setting(name.toString()))
            continue;
        racks::Settings row;
        row.setSetting(name.toString());
        const QVariant value = rs.field(QStringLiteral("VALUE"));
        // A null VALUE is stored as an empty string.
        row.setValue(value.isNull() ? QVariant(QString()) : value);
        row.setDescription(rs.text(QStringLiteral("DESCRIPTION")));
        row.setType_(rs.text(QStringLiteral("TYPE")));
        m_Settings.push_back(row);
    }
    rs.close();
}

} // namespace ws::racks
