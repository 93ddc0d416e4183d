#pragma once

#include "balance/SerialPort.h"

#include <QString>

namespace ws::core { class Dialogs; struct Session; }
namespace ws::db { class dbModule; }
namespace ws::journal { class Journal; }
namespace ws::platform { class BrowserLauncher; class Clock; class SiteConfig; }
namespace ws::ui { struct Palette; class ScreenMode; }

namespace ws::station {

// What every form of the station reaches: the run's values and the services behind their
// interfaces (real ones in the program, scripted ones in tests).
struct Services {
    core::Session& session;
    core::Dialogs& dialogs;
    ui::Palette& colours;
    const platform::Clock& clock;
    db::dbModule& db;
    const ui::ScreenMode& screenMode;
    const platform::SiteConfig& site;
    platform::BrowserLauncher& browser;
    journal::Journal& journal;        // the weighing journal; dialogs is its MessageTrail
    balance::SerialPortFactory ports; // the balance's port
    QString programFolder;            // where "Software.ini" lives
    bool debug = false;               // the weighing form's debug check box at start-up
};

} // namespace ws::station
