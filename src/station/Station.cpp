/*
 * Puts the run's shared records into the session when the station is built, makes each working
 * form on its first reference, and carries start-up, rack give-back and session end through the
 * rack, journal and forms. The pending-work file is set before the login form loads.
 */
#include "station/Station.h"

#include "batches/Batch.h"
#include "batches/UnfinishedBatchWork.h"
#include "core/Session.h"
#include "racks/Rack.h"
#include "results/Employee.h"
#include "station/Form_Header.h"
#include "station/Form_Login.h"
#include "station/Form_Rack.h"
#include "station/Form_Search.h"
#include "station/Form_Test.h"
#include "station/JournalEvents.h"
#include "weighing/VerificationRecord.h"
#include "core/Dialogs.h"
#include "core/commonModule.h"
#include "journal/Journal.h"
#include "journal/JournalEvent.h"
#include "ui/ScreenMode.h"

#include <QDialog>
#include <QDir>

#include <utility>

namespace ws::station {

namespace {

const QString PendingWorkFile = QStringLiteral("pending-batch-work.json");
const QString PendingWorkUnread = QStringLiteral(
    "The station's list of unfinished batch work, \"%1\", cannot be read (%2). Batch positions and import files "
    "that an earlier run left unfinished are not finished now; ask IT to look at the file.");
const QString RackNotGivenBack = QStringLiteral("Rack %1 could not be given back and may stay held in the name of "
                                                "%2 (%3). If no station can take it, ask IT to free it.");

} // namespace

Station::Station(Services services)
    : run(std::move(services))
{
    core::Session& session = run.session;
    // The employee comes first because the rack takes a reference to it. The batch and the
    // verification record capture the shared pointer, so they read the current `Emp_Num` at each
    // call and keep the employee alive.
    auto employee = std::make_shared<results::Employee>(run.db);
    session.oEmployee = employee;
    session.Curr_Rack = std::make_shared<racks::Rack>(run.db, session, run.dialogs, run.clock, *employee);
    session.oBatch = std::make_shared<batches::Batch>(run.db, session, run.dialogs,
                                                      [employee] { return employee->Emp_Num; });
    checks = std::make_unique<weighing::VerificationRecord>(run.db, session, run.clock,
                                                            [employee] { return employee->Emp_Num; });
    // Made last, once the session's records exist.
    loginForm = std::make_unique<Form_Login>(*this);
}

Station::~Station()
{
    // The working forms are children of the rack view once it has loaded.
    delete mainForms.Form_Rack.data();
    delete mainForms.Form_Test.data();
    delete mainForms.Form_Header.data();
}

results::Employee& Station::employee()
{
    return *run.session.oEmployee;
}

racks::Rack& Station::rack()
{
    return *run.session.Curr_Rack;
}

batches::Batch& Station::batch()
{
    return *run.session.oBatch;
}

weighing::VerificationRecord& Station::verificationRecord()
{
    return *checks;
}

void Station::Start()
{
    // Kept beside the journal, where the station keeps what must outlive a run.
    batches::PendingBatchWork& pending = batch().pendingWork();
    // A file that cannot be read is only alerted; start-up goes on to the login screen.
    if (!pending.setFile(QDir(run.journal.folder()).filePath(PendingWorkFile)))
        core::Show_Alert(run.dialogs, PendingWorkUnread.arg(pending.file(), pending.error()));
    loginForm->Form_Load();
    run.screenMode.show(loginForm.get());
}

void Station::finishEarlierWork()
{
    // `exchange` answers the earlier flag, so only the first call goes on. The flag is set before
    // `finish` runs, so a call made during it returns at once.
    if (std::exchange(earlierWorkFinished, true))
        return;
    batches::UnfinishedBatchWork(batch(), run.db, run.dialogs).finish();
}

void Station::exit()
{
    loginForm->App_Exit();
}

bool Station::giveRackBack()
{
    racks::Rack& held = rack();
    // Nothing to give back when no rack id is held, or when `isRackLoggedOut(false)` answers
    // false; both count as success.
    if (held.Rack_id().isEmpty() || !held.isRackLoggedOut(false))
        return true;
    test().finishHalfDoneSave();
    // Given back, it would be freed under the other station that took it in the same name.
    if (!held.stillHeldHere()) {
        JournalEvents(run).event(journal::JournalEvent::RackTakenOver);
        return true;
    }
    // The status then holds the database's answer to this give-back, if it gave one.
    held.setRack_Status(QString());
    if (held.Rack_Status_Update(QStringLiteral("PUT"))) {
        JournalEvents(run).event(journal::JournalEvent::RackGivenBack);
        return true;
    }
    // The first `arg` fills %1 and %2, the second fills %3. For example, "R12", "Ann Lee" and
    // "407" read as "Rack R12 … in the name of Ann Lee (407)".
    QString message = RackNotGivenBack.arg(held.Rack_Desc(), employee().Full_name).arg(employee().Emp_Num);
    if (!held.Rack_Status().isEmpty())
        message += QStringLiteral("\r\n\r\n") + held.Rack_Status();
    core::Show_Alert(run.dialogs, message);
    return false;
}

void Station::endSession()
{
    core::Session& session = run.session;
    // The result is ignored: a failed give-back has already been alerted, and the logout goes on
    // regardless.
    giveRackBack();
    JournalEvents(run).event(journal::JournalEvent::Logout);
    // The current position is deactivated while `Curr_PosIndex` still names it, before the index
    // is reset to -1.
    rackView().Rack_Pos_DeActivate(session.Curr_PosIndex);
    core::Clear_Selection(session);
    session.Priority_Filter.clear();
    session.Curr_PosIndex = -1;
    rackView().Reset_Interface();
    test().User_Logout();
    employee().Employee_Refresh();
    header().showStation();
    header().showUser();
}

void Station::showModal(QDialog& form)
{
    // Without a driver, `exec` runs the dialog's own event loop. With a driver, the call returns
    // when the driver returns, and the driver is left to close the form.
    if (!modalDriver) {
        form.exec();
        return;
    }
    form.show();
    modalDriver(form);
}

void Station::chooseTbnInstrument()
{
    const QString chosen = run.dialogs.tbnInstrument();
    // An empty answer is a cancelled choice, so the instrument chosen before stays.
    if (!chosen.isEmpty())
        run.session.TBN_Instrument = chosen;
}

void Station::createWorkingForms()
{
    // Only the weighing form is referenced here; its getter creates and loads it.
    test();
}

Form_Test& Station::test()
{
    // A `QPointer` is null both before the first creation and after the form is destroyed, so a
    // destroyed form is made anew on its next reference.
    if (!mainForms.Form_Test) {
        auto* form = new Form_Test(*this);
        // Stored before `Form_Load`, so a load that reaches back through `test()` finds this form
        // rather than making a second one.
        mainForms.Form_Test = form;
        form->Form_Load();
    }
    return static_cast<Form_Test&>(*mainForms.Form_Test);
}

Form_Header& Station::header()
{
    if (!mainForms.Form_Header) {
        // The lambda reads the session's employee at each call, not once at creation. Unlike the
        // other two working forms, the header gets no `Form_Load` here.
        auto* form = new Form_Header(run, [this]() -> const results::Operator* { return run.session.oEmployee.get(); });
        mainForms.Form_Header = form;
        // The header's sleep request is routed to the login form's splash screen.
        connect(form, &Form_Header::sleepRequested, loginForm.get(), &Form_Login::showSplash);
    }
    return static_cast<Form_Header&>(*mainForms.Form_Header);
}

Form_Rack& Station::rackView()
{
    if (!mainForms.Form_Rack) {
        auto* form = new Form_Rack(*this);
        mainForms.Form_Rack = form;
        form->Form_Load();
    }
    return static_cast<Form_Rack&>(*mainForms.Form_Rack);
}

Form_Search& Station::search()
{
    // Kept until the station is destroyed.
    if (!searchForm)
        searchForm = std::make_unique<Form_Search>(run);
    return *searchForm;
}

} // namespace ws::station
