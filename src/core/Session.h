#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>

namespace ws::results { class Employee; }
namespace ws::racks { class Rack; }
namespace ws::batches { class Batch; }

namespace ws::core {

// The run-wide values that the forms share, under their given names. One instance per run,
// passed by reference; nothing else holds run-wide mutable state.
struct Session {
    // Start-up, login and the operator
    QString ConnectString;     // used by every database call; may fall back to the local database
    QString SiteConnectString; // the site file's connection string, set at start-up
    QString AppState = QStringLiteral("IDLE"); // "IDLE", "LOGIN", "ACTIVE", "HIBERNATE"
    QDateTime LastActivity;
    bool DebugMode = false;
    std::shared_ptr<results::Employee> oEmployee;

    // Station
    QString InstrumentID;
    QString ImagePath;

    // Current selection (reset by Clear_Selection)
    QString Curr_TestGroup;
    QString Curr_SampleType; // "SAMPLE", "STANDARD" or ""
    QString Curr_SampleId;
    QString Sel_SampleId;
    qint16 Curr_PosIndex = -1;
    QVariant Curr_BatchId;
    QVariant Curr_BatchName;
    QVariant Curr_BatchPos;
    QString Batch_Mode; // "DEFAULT", "EDIT" or ""
    bool Batch_Active = false;
    bool Batch_AllWeighed = false;
    QString TBN_Instrument; // "TI002", "TI003" or ""
    QString Priority_Filter;
    QString Curr_Instrument;
    QVariant Curr_Weight;
    bool Rack_Saved = false;
    QString Rack_SampleId;

    // Verification of the balance
    bool StdCheck_Required = false;
    bool StdCheck_Today = false;
    bool StdCheck_Open = false;
    QVariant Last_Verification_Date;

    // Records that live for the whole run
    std::shared_ptr<racks::Rack> Curr_Rack;
    std::shared_ptr<batches::Batch> oBatch;
};

} // namespace ws::core
