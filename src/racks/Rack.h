#pragma once

#include "core/Laboratory.h"
#include "db/Recordset.h"
#include "racks/RackPositions.h"
#include "results/Operator.h"
#include "racks/Settings.h"

#include <QDateTime>
#include <QVariant>

#include <memory>
#include <vector>

namespace ws::db { class dbModule; }
namespace ws::platform { class Clock; }
namespace ws::core { class Dialogs; struct Session; }

namespace ws::racks {

// One rack for one test group: who holds it, its status, its positions with the result record
// each sample needs at this station, and the queries around racks (waiting racks, priorities,
// outstanding counts, a sample's rack, the software settings).
class Rack {
public:
    // A loaded rack shows at least this many positions.
    static constexpr int MIN_POSITIONS = 20;

    // Resets the session's connection string to the site's.
    Rack(db::dbModule& db, core::Session& session, core::Dialogs& dialogs,
         const platform::Clock& clock, const results::Operator& oEmployee);

    // The positions in order; Pos(item) is 1-based, so Pos(Index + 1) is position Index on
    // screen (null when there is no such item).
    const std::vector<std::shared_ptr<RackPositions>>& Pos() const { return m_Pos; }
    std::shared_ptr<RackPositions> Pos(int item) const;

    QVariant softWare_id() const { return m_softWare_id; }
    void setSoftWare_id(const QVariant& value) { m_softWare_id = value; }
    QString softWare_Name() const { return m_softWare_Name; }
    void setSoftWare_Name(const QString& value) { m_softWare_Name = value; }
    QString Rack_id() const { return m_Rack_id; }
    void setRack_id(const QString& value) { m_Rack_id = value; }
    QString Rack_Desc() const { return m_Rack_Desc; }
    void setRack_Desc(const QString& value) { m_Rack_Desc = value; }
    QDateTime Rack_Date() const { return m_Rack_Date; }
    void setRack_Date(const QDateTime& value) { m_Rack_Date = value; }
    QString Lab_Code() const { return m_Lab_Code; }
    void setLab_Code(const QString& value) { m_Lab_Code = value; }
    QVariant Emp_Num() const { return m_Emp_Num; }
    void setEmp_Num(const QVariant& value) { m_Emp_Num = value; }
    QString Rack_Status() const { return m_Rack_Status; }
    void setRack_Status(const QString& value) { m_Rack_Status = value; }
    QVariant Curr_User() const { return m_Curr_User; }
    void setCurr_User(const QVariant& value) { m_Curr_User = value; }
    QString Curr_Station() const { return m_Curr_Station; }
    void setCurr_Station(const QString& value) { m_Curr_Station = value; }
    // The test group whose samples the positions were loaded for; "" before a load.
    QString loadedTestGroup() const { return m_loadedTestGroup; }
    // The software settings table in the order read; Setting(name) finds a row by its name.
    const std::vector<racks::Settings>& Settings() const { return m_Settings; }
    const racks::Settings* Setting(const QString& name) const;
    std::shared_ptr<RackPositions> curr_Position() const { return m_curr_Position; }
    void setCurr_Position(std::shared_ptr<RackPositions> value)
    {
        m_curr_Position = std::move(value);
    }

    // What the laboratory holds now for the sample of a position, read with the rack's own query
    // just before a weight is stored.
    struct PositionNow {
        bool read = false; // the rack's answer came
        bool held = true;  // no other station has taken the rack since it was taken here
        QString weight;    // the weight stored for the position's test, as stored; "" when none
    };
    PositionNow Position_Now(int item);

    bool Rack_Status_Update(const QString& sAction);
    // Whether this station holds the rack: granted by the last "GET", given back by "PUT".
    bool isRackLoggedOut(bool bForceLogout) const;
    // The rack as loaded is held in this employee's name under this station code, but not by
    // this station: every weighing station has the same code, so it may be another one.
    bool heldInOperatorsName() const;
    // Reads the rack again before it is given back: false when another station has taken it in
    // the same name and code since it was taken here (only the time of taking tells them apart),
    // so that giving it back would free it under that station. The hold is then given up here.
    bool stillHeldHere();
    void Initialize_pos();
    void Pos_Release();
    db::Recordset Get_Rack_Priority(const QString& sLabCode, const QString& sTestGroup);
    db::Recordset Get_Samples(const QString& sTestGroup, const QString& sPriority);
    db::Recordset Rack_Outstanding_Tests(bool isWeighed);
    QString Sample_Found(const QVariant& Lab_Number, const QVariant& Test_Group);
    // Appends one position; rRS null for an empty one, else the row it stands on.
    void Rack_Set(const db::Recordset* rRS, qint16 vPosition);
    void Rack_Load(const QString& sId, const QString& sTestGroup);
    void Get_SoftwareId();
    db::Recordset Rack_GetSettings();
    void Load_settings();

private:
    std::unique_ptr<results::TestResult> resultRecord() const;
    bool weighingStation() const;
    QString rackTestsQuery(const QString& sId, const QString& sTestGroup) const;
    // Whether the rack's answer names this employee and station as its holder.
    bool sameHolder(const db::Recordset& rs) const;
    // Whether the rack's answer shows it taken again since it was taken here (where the answer
    // gives the time of taking).
    bool takenAgain(const db::Recordset& rs) const;

    db::dbModule& db;
    core::Session& session;
    core::Dialogs& dialogs;
    const platform::Clock& clock;
    const results::Operator& oEmployee;

    std::vector<std::shared_ptr<RackPositions>> m_Pos;
    QVariant m_softWare_id;
    QString m_softWare_Name;
    QString m_Rack_id;
    QString m_Rack_Desc;
    QDateTime m_Rack_Date;
    QString m_Lab_Code = core::LabCode;
    QVariant m_Emp_Num;
    QString m_Rack_Status;
    QVariant m_Curr_User;
    QString m_Curr_Station;
    std::vector<racks::Settings> m_Settings;
    std::shared_ptr<RackPositions> m_curr_Position;
    QString m_loadedTestGroup;
    bool holdsRack = false;
    // When the database says the hold taken here began (null when its answer does not say).
    QVariant acquired;
};

} // namespace ws::racks
