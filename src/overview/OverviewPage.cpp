/*
 * Builds the whole overview page as one HTML string from an Overview. html writes the head, with a
 * refresh meta tag and the inline style sheet. It then joins the sections in a fixed order:
 * header, problems, stations and waiting, then holds, batches and throughput inside a grid. Each
 * section method reads only the Overview and returns a fragment that closes its own elements. Text
 * taken from the Overview passes through escaped before it enters the markup, and the cells take
 * the .good, .warning and .bad tints from Style.
 */
#include "overview/OverviewPage.h"

#include "overview/ThroughputChart.h"

#include <QUrl>

#include <cstdlib>

namespace ws::overview {

namespace {

// The root size follows the window width within 15px to 24px; at 1920 px wide, 1.12vw is about
// 21.5px. The grid fits as many columns of at least 36rem as there is room for, and #throughput
// spans every column.
const QString Style = QStringLiteral(
    ":root{font-size:clamp(15px,1.12vw,24px)}"
    "body{margin:0;font-family:\"DejaVu Sans\",\"Liberation Sans\",Arial,sans-serif;color:#14202b;background:#fff;"
    "line-height:1.3}"
    "header{background:#1d3557;color:#fff;padding:.45rem 1rem;display:flex;flex-wrap:wrap;gap:.2rem 2rem;"
    "align-items:baseline;justify-content:space-between}"
    "h1{font-size:1.45rem;margin:0}header p{margin:0;font-size:.85rem}"
    "main{padding:.2rem 1rem 1rem}h2{font-size:1.2rem;margin:.7rem 0 .25rem;color:#1d3557}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{border-bottom:1px solid #8a96a3;padding:.22rem .45rem;text-align:left;vertical-align:top}"
    "th{background:#e4e9ef;font-size:.85rem}td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}"
    ".word{font-weight:bold;display:block}.detail{display:block;font-size:.82rem;overflow-wrap:anywhere}"
    "td[data-cell=journal]:not(.bad) .detail{white-space:nowrap}"
    ".good{background:#d9f0df;color:#0b4a1c}.warning{background:#fff0c2;color:#553c00}"
    ".bad{background:#fbd5d0;color:#7b1106}"
    ".grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(36rem,1fr));gap:0 1.6rem}"
    "td.age,.name{white-space:nowrap}td.age .detail{display:inline;margin-left:.5rem}"
    "ul.problems{margin:.6rem 0 0;padding:.4rem .8rem .4rem 2rem;border:3px solid #b3261e;white-space:pre-line}"
    "p.note{margin:.3rem 0;font-size:.85rem}"
    "code{display:block;font-size:.8rem;background:#fff;color:#14202b;padding:.15rem .3rem;margin-top:.2rem;"
    "border:1px solid #8a96a3;white-space:pre-wrap;word-break:break-all}"
    "a{color:#0b3d91}"
    ".chart{max-width:100%;height:auto}.chart .bar{fill:#2f6690}.chart .base{stroke:#14202b}"
    ".chart text{fill:#14202b;font-size:1rem}.chart .group{font-weight:bold}#throughput{grid-column:1/-1}");

// toHtmlEscaped turns <, >, & and " into entities, so the result can go inside an element or
// inside a double-quoted attribute.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The tone gives the cell its tint class. The name goes into data-cell unescaped, so callers pass
// fixed words. The detail span is left out when the detail is empty.
QString verdictCell(const Overview::Verdict& verdict, const QString& name)
{
    QString cell = QStringLiteral("<td class=\"%1\" data-cell=\"%2\"><span class=\"word\">%3</span>")
                       .arg(Overview::toneName(verdict.tone), name, escaped(verdict.word));
    if (!verdict.detail.isEmpty())
        cell += QStringLiteral("<span class=\"detail\">%1</span>").arg(escaped(verdict.detail));
    return cell + QStringLiteral("</td>");
}

// The class n right-aligns the number with tabular figures, so the columns line up.
QString number(int value, const QString& name)
{
    return QStringLiteral("<td class=\"n\" data-cell=\"%1\">%2</td>").arg(name).arg(value);
}

// "See above" refers to the problems list, which html places before every section.
const QString NotRead = QStringLiteral("Not known: the laboratory database was not read (see above).");

// A note that ends a section in place of its table.
QString closingNote(const QString& text)
{
    // It also writes </section>, so a section that ends with a note returns straight after it.
    return QStringLiteral("<p class=\"note\">%1</p></section>\n").arg(text);
}

// A negative count stands for a value not given: -1 gives "not given", while 0 gives "0".
QString countOrNot(int value)
{
    return value < 0 ? QStringLiteral("not given") : QString::number(value);
}

} // namespace

// The whole folder is percent-encoded, so "C:/ws/A 1" becomes "C%3A%2Fws%2FA%201". The
// /verification route decodes it again with FullyDecoded.
QString OverviewPage::reportLink(const QString& folder)
{
    return QStringLiteral("/verification?folder=") + QString::fromLatin1(QUrl::toPercentEncoding(folder));
}

// The browser reloads after settings.refreshSeconds, which is also the number the header states.
QString OverviewPage::html(const Overview& overview)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                                 "<meta http-equiv=\"refresh\" content=\"%1\">"
                                 "<meta name=\"viewport\" content=\"width=device-width\">"
                                 "<title>Weighing laboratory overview</title><style>%2</style></head><body>\n")
                      .arg(overview.settings.refreshSeconds)
                      .arg(Style);
    // The order here is the order on the page, so problems always come before the sections whose
    // notes point to them.
    out += header(overview) + QStringLiteral("<main>\n") + problems(overview) + stations(overview) + waiting(overview);
    out += QStringLiteral("<div class=\"grid\">\n") + holds(overview) + batches(overview) + throughput(overview)
        + QStringLiteral("</div>\n");
    return out + QStringLiteral("</main></body></html>\n");
}

QString OverviewPage::header(const Overview& overview)
{
    // The read times are shown in local time, or as "not yet" before the first reading.
    const auto read = [](const QDateTime& time) {
        return time.isValid() ? time.toLocalTime().toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("not yet");
    };
    // The offset is in minutes. +330 gives "UTC+05:30" and -300 gives "UTC-05:00"; the sign is
    // picked apart from the digits, so 0 shows as "UTC+00:00".
    const int offset = overview.now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("UTC%1%2:%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The date and clock shown are now in its own time zone, the one the offset above describes.
    return QStringLiteral("<header><h1>Weighing laboratory overview</h1><p>%1, local time %2 (%3). Journals read %4, "
                          "laboratory database read %5. The page reloads every %6 s.</p></header>\n")
        .arg(overview.now.toString(QStringLiteral("dddd yyyy-MM-dd")), overview.now.toString(QStringLiteral("HH:mm:ss")),
             zone, read(overview.journalsRead), read(overview.laboratoryRead))
        .arg(overview.settings.refreshSeconds);
}

// Nothing at all is written when there are no problems, so the red-bordered box appears only when
// it has content.
QString OverviewPage::problems(const Overview& overview)
{
    if (overview.problems.isEmpty())
        return QString();
    QString out = QStringLiteral("<ul class=\"problems bad\" id=\"problems\">");
    for (const QString& problem : overview.problems)
        out += QStringLiteral("<li>%1</li>").arg(escaped(problem));
    return out + QStringLiteral("</ul>\n");
}

// The section holds one row per station, in the order of overview.stations.
QString OverviewPage::stations(const Overview& overview)
{
    QString out = QStringLiteral("<section id=\"stations\"><h2>Stations</h2>\n");
    if (overview.stations.isEmpty())
        return out + closingNote(QStringLiteral("No station's journal was found in the journal folders."));
    out += QStringLiteral("<table><tr><th>Station</th><th>Journal</th><th>Logged in</th><th>Rack held</th>"
                          "<th>Verification today</th><th class=\"n\">Weighed today</th><th class=\"n\">Last hour</th>"
                          "<th class=\"n\">Refused</th><th class=\"n\">Balance silences</th><th>Report</th></tr>\n");
    for (const Overview::Station& station : overview.stations) {
        // The row is keyed by journal folder. The instrument name stands as the heading, "Unknown"
        // when empty, with the computer under it.
        out += QStringLiteral("<tr data-station=\"%1\"><td data-cell=\"station\"><span class=\"word\">%2</span>"
                              "<span class=\"detail\">%3</span></td>")
                   .arg(escaped(station.folder), escaped(station.instrument.isEmpty() ? QStringLiteral("Unknown")
                                                                                       : station.instrument),
                        escaped(station.computer));
        out += verdictCell(station.journal, QStringLiteral("journal"));
        out += verdictCell(station.presence, QStringLiteral("presence"));
        // An empty rack name means the station holds none.
        if (station.rack.isEmpty())
            out += QStringLiteral("<td data-cell=\"rack\">none</td>");
        else
            out += QStringLiteral("<td data-cell=\"rack\"><span class=\"word name\">%1</span><span class=\"detail\">since "
                                  "%2</span></td>")
                       .arg(escaped(station.rack), escaped(overview.timeText(station.rackSince)));
        out += verdictCell(station.verification, QStringLiteral("verification"));
        out += number(station.savedToday, QStringLiteral("today")) + number(station.savedLastHour, QStringLiteral("hour"))
            + number(station.refused, QStringLiteral("refused")) + number(station.silences, QStringLiteral("silences"));
        // The percent-encoded link is escaped again only so it fits the href attribute.
        out += QStringLiteral("<td class=\"name\"><a href=\"%1\">Verifications</a></td></tr>\n")
                   .arg(escaped(reportLink(station.folder)));
    }
    return out + QStringLiteral("</table></section>\n");
}

// "Not read" is shown apart from "none waiting", so a database failure never looks like an empty
// queue.
QString OverviewPage::waiting(const Overview& overview)
{
    QString out = QStringLiteral("<section id=\"waiting\"><h2>Waiting to be weighed</h2>\n");
    if (!overview.waitingRead)
        return out + closingNote(NotRead);
    if (overview.waiting.isEmpty())
        return out + closingNote(QStringLiteral("No sample waits to be weighed."));
    out += QStringLiteral("<table><tr><th>Test group</th><th class=\"n\">Samples</th>");
    // There is one column per priority word, placed between Samples and normal.
    for (const QString& word : overview.priorityWords)
        out += QStringLiteral("<th class=\"n\">%1</th>").arg(escaped(word));
    out += QStringLiteral("<th class=\"n\">normal</th><th>Oldest waiting</th><th class=\"n\">Racks</th></tr>\n");
    for (const Overview::Waiting& row : overview.waiting) {
        out += QStringLiteral("<tr data-group=\"%1\"><td><span class=\"word\">%1</span></td>").arg(escaped(row.testGroup));
        out += number(row.samples, QStringLiteral("samples"));
        // row.priority is indexed against overview.priorityWords, so no row may have more entries
        // than there are words.
        for (int i = 0; i < row.priority.size(); ++i) {
            out += QStringLiteral("<td class=\"n\" data-cell=\"%1\">%2</td>")
                       .arg(escaped(overview.priorityWords.at(i)), countOrNot(row.priority.at(i)));
        }
        out += QStringLiteral("<td class=\"n\" data-cell=\"normal\">%1</td>").arg(countOrNot(row.normal));
        // The age and the received time are shown only for a valid time, and "not given"
        // otherwise.
        out += row.oldest.isValid()
            ? QStringLiteral("<td class=\"age\" data-cell=\"oldest\">%1<span class=\"detail\">received %2</span></td>")
                  .arg(overview.ageText(row.oldest), escaped(overview.timeText(row.oldest)))
            : QStringLiteral("<td data-cell=\"oldest\">not given</td>");
        out += number(row.racks, QStringLiteral("racks")) + QStringLiteral("</tr>\n");
    }
    return out + QStringLiteral("</table></section>\n");
}

// Unlike waiting and batches, this section has no not-read state: an empty list is written as "no
// rack is held".
QString OverviewPage::holds(const Overview& overview)
{
    QString out = QStringLiteral("<section id=\"holds\"><h2>Racks held</h2>\n");
    if (overview.holds.isEmpty()) {
        out += QStringLiteral("<p class=\"note\">No rack is held.</p>");
    } else {
        out += QStringLiteral("<table><tr><th>Rack</th><th>Employee</th><th>Station</th><th>Since</th>"
                              "<th>Attention</th></tr>\n");
        for (const Overview::Hold& hold : overview.holds) {
            out += QStringLiteral("<tr data-rack=\"%1\"><td><span class=\"word name\">%1</span></td><td>%2</td><td>%3</td>"
                                  "<td>%4</td>")
                       .arg(escaped(hold.rack), escaped(hold.employee), escaped(hold.station),
                            hold.since.isValid() ? escaped(overview.timeText(hold.since)) : QStringLiteral("not known"));
            // A hold with no marks is OK. Otherwise its marks are joined with "; ", e.g. "held 75
            // min; station quiet".
            if (hold.marks.isEmpty()) {
                out += QStringLiteral("<td class=\"good\" data-cell=\"attention\"><span class=\"word\">OK</span></td>");
            } else {
                out += QStringLiteral("<td class=\"bad\" data-cell=\"attention\"><span class=\"word\">CHECK</span>"
                                      "<span class=\"detail\">%1</span>")
                           .arg(escaped(hold.marks.join(QStringLiteral("; "))));
                // The release text is shown in a code block that keeps its spaces and breaks
                // anywhere, so a long command can be copied whole.
                if (!hold.release.isEmpty())
                    out += QStringLiteral("<span class=\"detail\">To free it:</span><code>%1</code>").arg(escaped(hold.release));
                else
                    out += QStringLiteral("<span class=\"detail\">Its rack id is not known here: free it as the "
                                          "deployment guide says.</span>");
                out += QStringLiteral("</td>");
            }
            out += QStringLiteral("</tr>\n");
        }
        out += QStringLiteral("</table>");
    }
    // The holds note is added after the table or after the empty note alike.
    if (!overview.holdsNote.isEmpty())
        out += QStringLiteral("<p class=\"note\" id=\"holds-note\">%1</p>").arg(escaped(overview.holdsNote));
    return out + QStringLiteral("</section>\n");
}

// This section reads the not-read flag first, like waiting.
QString OverviewPage::batches(const Overview& overview)
{
    QString out = QStringLiteral("<section id=\"batches\"><h2>Open instrument batches</h2>\n");
    if (!overview.batchesRead)
        return out + closingNote(NotRead);
    if (overview.batches.isEmpty())
        return out + closingNote(QStringLiteral("No instrument batch is open."));
    out += QStringLiteral("<table><tr><th>Instrument</th><th>Batch</th><th>Positions filled</th><th>Opened</th>"
                          "<th>By</th></tr>\n");
    for (const Overview::Batch& batch : overview.batches) {
        // A known capacity gives "3 of 12". Without one it gives "3 (capacity not known)", and a
        // negative filled count shows as "not given".
        const QString filled = batch.capacity > 0 ? QStringLiteral("%1 of %2").arg(countOrNot(batch.filled)).arg(batch.capacity)
                                                  : QStringLiteral("%1 (capacity not known)").arg(countOrNot(batch.filled));
        out += QStringLiteral("<tr data-batch=\"%1\"><td><span class=\"word\">%2</span><span class=\"detail\">%3</span>"
                              "</td><td class=\"name\">%1</td><td>%4</td><td>%5</td><td>%6</td></tr>\n")
                   .arg(escaped(batch.batch), escaped(batch.instrument), escaped(batch.testGroup), escaped(filled),
                        escaped(overview.timeText(batch.opened)), escaped(batch.employee));
    }
    return out + QStringLiteral("</table></section>\n");
}

// With no test group there is no chart, only the note; otherwise ThroughputChart draws the SVG and
// a note explains how to read it.
QString OverviewPage::throughput(const Overview& overview)
{
    QString out = QStringLiteral("<section id=\"throughput\"><h2>Weighings saved today, per hour</h2>\n");
    if (overview.throughput.testGroups.isEmpty())
        return out + closingNote(QStringLiteral("No weighing has been saved today."));
    return out + ThroughputChart::svg(overview.throughput)
        + closingNote(QStringLiteral("Each bar is one hour of the day (the hour it starts under it), with its number of "
                                     "weighings above it."));
}

} // namespace ws::overview
