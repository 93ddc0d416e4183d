#pragma once

#include "station/Services.h"
#include "station/MainForms.h"

#include <QObject>

#include <functional>
#include <memory>

class QDialog;

namespace ws::results { class Employee; }
namespace ws::racks { class Rack; }
namespace ws::batches { class Batch; }
namespace ws::weighing { class VerificationRecord; }

namespace ws::station {

class Form_Header;
class Form_Login;
class Form_Rack;
class Form_Search;
class Form_Test;

// Owns the forms and the records that live for the whole run, and lets the forms reach one
// another: the weighing form and the rack view call each other through here, not directly.
class Station : public QObject {
    Q_OBJECT
public:
    explicit Station(Services services);
    ~Station() override;

    // Start-up: the login form's load, which creates the working forms, then the login screen.
    void Start();

    Services& services() { return run; }
    results::Employee& employee();
    racks::Rack& rack();
    batches::Batch& batch();
    weighing::VerificationRecord& verificationRecord();

    Form_Login& login() { return *loginForm; }
    Form_Header& header();
    Form_Test& test();
    Form_Rack& rackView();
    // The search form, made on first use and kept.
    Form_Search& search();
    MainForms& forms() { return mainForms; }

    // Creates the weighing form, the header panel and the rack view (first reference).
    void createWorkingForms();
    // Ends the program as its Exit control does: the rack is given back first.
    void exit();
    // Gives back the rack this station holds. A give-back that fails is said, and answers false:
    // the rack may stay held in the operator's name.
    bool giveRackBack();
    // The operator's session ends (the station goes to sleep): the rack goes back and the
    // selection is cleared, so that whoever logs in next starts as after start-up.
    void endSession();

    // Shows a form modally and returns once it has closed.
    void showModal(QDialog& form);
    // Tests work modal forms through a driver instead: the form is shown without an event loop
    // of its own and handed to the driver, which works it as the operator would.
    using ModalDriver = std::function<void(QDialog&)>;
    void setModalDriver(ModalDriver driver) { modalDriver = std::move(driver); }

    // Asks which TBN titrator runs the TBN batches; a cancelled choice keeps the one before.
    void chooseTbnInstrument();

    // Once a run, at its first login: what an earlier run left unfinished with its batches is
    // finished or said.
    void finishEarlierWork();

signals:
    // Emitted once the program has unloaded its forms; main() ends the event loop.
    void programEnded();

private:
    Services run;
    MainForms mainForms;
    std::unique_ptr<Form_Login> loginForm;
    ModalDriver modalDriver;
    std::unique_ptr<weighing::VerificationRecord> checks;
    std::unique_ptr<Form_Search> searchForm;
    bool earlierWorkFinished = false;
};

} // namespace ws::station
