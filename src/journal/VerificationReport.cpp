/*
 * Builds the verification report page and runs its command line. main parses the options, finds
 * the journal folder, reads the checks of the last N days through VerificationHistory, narrows
 * them to one instrument and writes the page html() builds: a heading with the scope, the summary,
 * one ControlChart per standard and the table of checks.
 */
#include "journal/VerificationReport.h"

#include "journal/ControlChart.h"
#include "journal/Journal.h"
#include "journal/JournalEvent.h"
#include "platform/ProgramFolder.h"
#include "platform/SiteConfig.h"

#include <QCommandLineParser>
#include <QSaveFile>

#include <cstdio>

namespace ws::journal {

namespace {

// Inline CSS, so the page needs no other file.
const QString Style = QStringLiteral(
    "body{font-family:sans-serif;margin:24px;color:#222}h1{font-size:22px}h2{font-size:17px;margin-top:28px}"
    "table{border-collapse:collapse;font-size:13px}td,th{border:1px solid #bbb;padding:3px 7px;text-align:right}"
    "th{background:#eee}td.text{text-align:left}tr.fail td{background:#fde2e2}"
    ".plot{fill:#fbfbfb;stroke:#999}.centre{stroke:#444;stroke-width:1}"
    ".limit{stroke:#c62828;stroke-width:1.5;stroke-dasharray:6 3}.warning{stroke:#ef8f00;stroke-dasharray:2 3}"
    ".trace{fill:none;stroke:#1565c0;stroke-width:1.2}.point.pass{fill:#1565c0}"
    ".point.fail{fill:#c62828;stroke:#000;stroke-width:1}.axis{font-size:11px;fill:#444}"
    ".key span{display:inline-block;margin-right:18px}");

// Instrument, employee and recorded text come from the journal and are escaped before they enter
// the markup.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Four decimals: 0.00012 is shown as 0.0001 and 10 as 10.0000.
QString gramFigures(double value)
{
    return QString::number(value, 'f', 4);
}

QString summary(const QList<VerificationHistory::Check>& checks)
{
    const auto failures = std::count_if(checks.cbegin(), checks.cend(),
                                        [](const VerificationHistory::Check& check) { return !check.passed; });
    // Counts the checks whose recorded field is "yes", whatever their result.
    const auto recorded = std::count_if(checks.cbegin(), checks.cend(), [](const VerificationHistory::Check& check) {
        return check.recorded == QLatin1String("yes");
    });
    QString out = QStringLiteral("<table class=\"summary\"><tr><th>Checks</th><th>Failed</th><th>Passed and recorded"
                                 "</th>");
    for (const QString& name : JournalEvent::Standards)
        out += QStringLiteral("<th>Drift %1 (g)</th>").arg(name);
    out += QStringLiteral("</tr><tr><td>%1</td><td>%2</td><td>%3</td>").arg(checks.size()).arg(failures).arg(recorded);
    // Index i follows JournalEvent::Standards, so the drift cells line up under the headers
    // written above.
    for (int i = 0; i < 3; ++i)
        out += QStringLiteral("<td>%1</td>").arg(gramFigures(ControlChart(checks, i).drift()));
    return out + QStringLiteral("</tr></table>\n");
}

QString table(const QList<VerificationHistory::Check>& checks)
{
    QString out = QStringLiteral("<table class=\"checks\"><tr><th>Time</th><th>Instrument</th><th>Employee</th>");
    for (const QString& name : JournalEvent::Standards)
        out += QStringLiteral("<th>%1 reading</th><th>%1 deviation</th><th>%1 tolerance</th><th>%1</th>").arg(name);
    out += QStringLiteral("<th>Result</th><th>Recorded</th></tr>\n");
    for (const VerificationHistory::Check& check : checks) {
        // The row class is pass or fail, which tr.fail in Style tints.
        out += QStringLiteral("<tr class=\"%1\"><td class=\"text\">%2</td><td class=\"text\">%3</td>"
                              "<td class=\"text\">%4</td>")
                   .arg(check.passed ? QStringLiteral("pass") : QStringLiteral("fail"),
                        check.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), escaped(check.instrument),
                        escaped(check.employee));
        for (const VerificationHistory::Reading& reading : check.readings) {
            // An unmeasured standard still fills its four cells, showing only the tolerance, so
            // later columns stay under their headers.
            if (!reading.measured) {
                out += QStringLiteral("<td></td><td></td><td>%1</td><td></td>").arg(gramFigures(reading.tolerance));
                continue;
            }
            out += QStringLiteral("<td>%1</td><td>%2</td><td>%3</td><td class=\"text\">%4</td>")
                       .arg(gramFigures(reading.weight), gramFigures(reading.deviation()), gramFigures(reading.tolerance),
                            reading.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
        }
        out += QStringLiteral("<td class=\"text\">%1</td><td class=\"text\">%2</td></tr>\n")
                   .arg(check.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"), escaped(check.recorded));
    }
    return out + QStringLiteral("</table>\n");
}

} // namespace

QString VerificationReport::html(const QList<VerificationHistory::Check>& checks, const Scope& scope,
                                 const QDateTime& made)
{
    // An empty instrument in the scope means no filter was applied.
    const QString instrument = scope.instrument.isEmpty() ? QStringLiteral("all instruments") : scope.instrument;
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                 "<title>Balance verification history</title><style>%1</style></head><body>\n")
                      .arg(Style);
    out += QStringLiteral("<h1>Balance verification history: %1</h1>\n<p>%2 to %3, from the weighing journal. "
                          "Made %4.</p>\n")
               .arg(escaped(instrument), scope.first.toString(Qt::ISODate), scope.last.toString(Qt::ISODate),
                    Journal::timeText(made));
    out += summary(checks);
    out += QStringLiteral("<p class=\"key\"><span>Deviation from nominal over time.</span>"
                          "<span style=\"color:#c62828\">- - control limits: &#177; tolerance</span>"
                          "<span style=\"color:#ef8f00\">&#183;&#183;&#183; warning limits: &#177; 2/3 of it</span>"
                          "<span style=\"color:#c62828\">&#9679; failed</span></p>\n");
    for (int i = 0; i < 3; ++i) {
        const ControlChart chart(checks, i);
        // The heading id, such as chart-10g, lets each chart be linked within the page.
        out += QStringLiteral("<h2 id=\"chart-%1\">Standard %1 (tolerance &#177; %2 g)</h2>\n")
                   .arg(JournalEvent::Standards[i], gramFigures(chart.tolerance()));
        out += chart.svg();
    }
    out += QStringLiteral("<h2>Checks</h2>\n") + table(checks);
    return out + QStringLiteral("</body></html>\n");
}

int VerificationReport::main(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("The program folder."), QStringLiteral("DIR"));
    const QCommandLineOption folder(QStringLiteral("journal"), QStringLiteral("The journal folder."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption instrument(QStringLiteral("instrument"), QStringLiteral("Only this balance."),
                                        QStringLiteral("ID"));
    const QCommandLineOption days(QStringLiteral("days"), QStringLiteral("The days up to today."), QStringLiteral("N"),
                                  QStringLiteral("30"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The HTML file to write."),
                                 QStringLiteral("FILE"));
    parser.addOptions({home, folder, instrument, days, out});
    const auto refuse = [](const QString& text) {
        std::fprintf(stderr, "weighstation --verification-report: %s\n"
                             "usage: weighstation --verification-report [--home DIR] [--journal DIR] "
                             "[--instrument ID] [--days N] --out FILE.html\n",
                     qPrintable(text));
        return 2;
    };
    // QCommandLineParser takes the first entry as the program name, so one is put before the
    // arguments given.
    if (!parser.parse(QStringList{QStringLiteral("weighstation")} + arguments))
        return refuse(parser.errorText());
    bool numeric = false;
    const int dayCount = parser.value(days).toInt(&numeric);
    // The default of 30 passes; 0, negative or non-numeric values are refused.
    if (!numeric || dayCount < 1)
        return refuse(QStringLiteral("--days takes a whole number of days from 1."));
    if (parser.value(out).isEmpty())
        return refuse(QStringLiteral("--out names the file to write."));
    QString journalFolder = parser.value(folder);
    // Without --journal the folder comes from the site configuration in the program folder, which
    // --home may name.
    if (journalFolder.isEmpty()) {
        const platform::ProgramFolder program(parser.value(home));
        platform::SiteConfig site;
        site.load(program.filePath(platform::SiteConfig::FileName));
        journalFolder = Journal::folderFor(site.journalFolder(), program.path());
    }
    const QDateTime made = QDateTime::currentDateTime();
    // first is today minus N-1 days: with 30 the range is today and the 29 days before it; with 1
    // it is only today.
    const Scope scope{parser.value(instrument), made.date().addDays(1 - dayCount), made.date()};
    VerificationHistory history;
    const QStringList read = history.readFolder(journalFolder, scope.first, scope.last);
    // The instrument filter is applied after reading, so the printed count is of the checks that
    // remain.
    history.keepInstrument(scope.instrument);
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves any earlier report as it was.
    QSaveFile file(parser.value(out));
    if (!file.open(QIODevice::WriteOnly))
        return refuse(file.errorString());
    file.write(html(history.checks(), scope, made).toUtf8());
    // Write errors come out here; refuse answers 2 for them just as for a bad option.
    if (!file.commit())
        return refuse(file.errorString());
    // The confirmation goes to stdout; every refusal goes to stderr with the usage line.
    std::printf("%s: %d check(s) from %d journal file(s) in %s.\n", qPrintable(parser.value(out)),
                int(history.checks().size()), int(read.size()), qPrintable(journalFolder));
    return 0;
}

} // namespace ws::journal
