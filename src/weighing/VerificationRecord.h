#pragma once

#include <QString>

#include <functional>

namespace ws::db { class dbModule; }
namespace ws::platform { class Clock; }
namespace ws::core { struct Session; }

namespace ws::weighing {

// The balance verifications the laboratory database keeps: records one check and tells whether
// one is due for an instrument today.
class VerificationRecord {
public:
    // The logged-in operator's employee number (-1 when nobody is logged in).
    using EmployeeNumber = std::function<qint16()>;

    VerificationRecord(db::dbModule& db, core::Session& session, const platform::Clock& clock,
                       EmployeeNumber empNum);

    // Records one balance verification, then asks again whether one is due for that instrument.
    bool Save_Check(const QString& vInstrumentId, const QString& PassFail, const QString& sResult);
    // Sets StdCheck_Required, StdCheck_Today and Last_Verification_Date of the session.
    void Check_Required(const QString& vInstrumentId);

private:
    db::dbModule& db;
    core::Session& session;
    const platform::Clock& clock;
    EmployeeNumber empNum;
};

} // namespace ws::weighing
