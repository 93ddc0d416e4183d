#pragma once

#include <QString>

namespace ws::core { class Dialogs; }
namespace ws::platform { class BrowserLauncher; class SiteConfig; }

namespace ws::db {

class dbModule;

// Opens the laboratory's work instruction for a test group: the first document whose test-group
// list names the group is shown in the site's browser, from the site's document server.
class WorkInstruction {
public:
    WorkInstruction(dbModule& db, core::Dialogs& dialogs, const platform::SiteConfig& site,
                    platform::BrowserLauncher& browser);

    // Nothing happens when no document is found; a browser that cannot be started is reported.
    void Open_Work_Instruction(const QString& testGroup);

    // The documents whose Test_Group list holds the code followed by ";".
    static QString documentsQuery(const QString& testGroup);

private:
    void openInBrowser(const QString& docId, const QString& docType);

    dbModule& db;
    core::Dialogs& dialogs;
    const platform::SiteConfig& site;
    platform::BrowserLauncher& browser;
};

} // namespace ws::db
