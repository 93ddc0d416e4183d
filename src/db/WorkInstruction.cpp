/*
 * Finds and shows a test group's work instruction. documentsQuery builds a query that looks in
 * each document's Test_Group list for the group code followed by a semicolon.
 * Open_Work_Instruction runs the query through dbModule and reads DOC_ID and DOC_TYPE from the
 * first row. openInBrowser then builds the document's address on the configured server and starts
 * the configured browser with it. A missing setting, or a browser that fails to start, is reported
 * in an alert.
 */
#include "db/WorkInstruction.h"

#include "core/SqlText.h"
#include "core/commonModule.h"
#include "db/dbModule.h"
#include "platform/BrowserLauncher.h"
#include "platform/SiteConfig.h"

#include <QUrl>

namespace ws::db {

namespace {

QString pathSegment(const QString& text)
{
    // Every character outside letters, digits and "-._~" is percent-encoded, so a slash or space
    // in an id cannot change the path; for example, "A 1/2" becomes "A%201%2F2".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The document's address on the server; its id and type are percent-encoded path segments.
QString documentAddress(const QString& server, const QString& docId, const QString& docType)
{
    return server + QStringLiteral("/DocsOnLine/") + QStringLiteral("/ISO9001-2000/LWI/") + pathSegment(docId)
        + QLatin1Char('.') + pathSegment(docType);
}

} // namespace

WorkInstruction::WorkInstruction(dbModule& db, core::Dialogs& dialogs, const platform::SiteConfig& site,
                                 platform::BrowserLauncher& browser)
    : db(db)
    , dialogs(dialogs)
    , site(site)
    , browser(browser)
{
}

QString WorkInstruction::documentsQuery(const QString& testGroup)
{
    // The ";" after the code means the group "AB" does not match a list entry such as "ABC;".
    return QStringLiteral("select * from sop.dbo.documents (nolock) where charindex('")
        + core::quoteDoubled(testGroup.trimmed()) + QStringLiteral(";', Test_Group) > 0");
}

void WorkInstruction::Open_Work_Instruction(const QString& testGroup)
{
    Recordset documents = db.Get_Recordset(documentsQuery(testGroup), true);
    // Only the first document counts.
    if (!documents.eof() && !documents.field(QStringLiteral("DOC_TYPE")).isNull()) {
        const QString docId = documents.text(QStringLiteral("DOC_ID")).trimmed();
        const QString docType = documents.text(QStringLiteral("DOC_TYPE")).trimmed();
        // The result set is closed, releasing its connection, before the browser is started.
        documents.close();
        openInBrowser(docId, docType);
    }
}

void WorkInstruction::openInBrowser(const QString& docId, const QString& docType)
{
    const QString document = docId + QLatin1Char('.') + docType;
    // Both settings must be non-blank; the alert names the document and the configuration file
    // that needs them.
    if (site.documentServer().trimmed().isEmpty() || site.browser().trimmed().isEmpty()) {
        core::Show_Alert(dialogs, QStringLiteral("The work instruction %1 cannot be shown: no document server or "
                                                 "web browser is set up for this station. Ask IT to fill in the "
                                                 "[documents] section of %2.")
                                      .arg(document, platform::SiteConfig::FileName));
        return;
    }
    const QString address = documentAddress(site.documentServer(), docId, docType);
    // A false from start means the browser could not be launched; the alert names the browser
    // exactly as configured.
    if (!browser.start(site.browser(), {address}))
        core::Show_Alert(dialogs, QStringLiteral("The web browser %1 could not be started to show the work "
                                                 "instruction %2. Check that the browser is installed, or ask IT "
                                                 "to correct it in %3.")
                                      .arg(site.browser(), document, platform::SiteConfig::FileName));
}

} // namespace ws::db
