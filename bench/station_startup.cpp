// Start-up of the whole program on the embedded demo laboratory (offscreen): the time from the
// process start to the login form shown, and to the first rack loaded after a login, with the
// peak memory of that process. Each figure is the median of 10 runs of `weighstation --script`.
#include "platform/ManualClock.h"
#include "support/ScriptedDb.h"
#include "support/SimulatorProcess.h"
#include "weighing/VerificationRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Run {
    double ms = 0;
    long peakKb = 0;
};

// One run of the station with the script; false when it failed.
bool play(const QString& home, const QString& script, Run& run)
{
    QElapsedTimer timer;
    timer.start();
    QProcess station;
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(WEIGHSTATION_PATH, {"--home", home, "--windowed", "1280x1024", "--script", script});
    if (!station.waitForFinished(60000) || station.exitCode() != 0)
        return false;
    run.ms = timer.nsecsElapsed() / 1e6;
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    run.peakKb = usage.ru_maxrss; // the largest of the children so far
    return true;
}

void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

void report(const char* what, std::vector<Run> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
    long peak = 0;
    for (const Run& run : runs)
        peak = std::max(peak, run.peakKb);
    std::printf("%s: median %.0f ms (min %.0f, max %.0f), peak memory %.1f MB\n", what, runs[runs.size() / 2].ms,
                runs.front().ms, runs.back().ms, peak / 1024.0);
}

// The passed verification of the balance that the batch record stores, so that no check is asked.
QString passedCheck()
{
    using ws::support::ScriptedDb;
    return ScriptedDb::sentBy([](ScriptedDb& s) {
               const ws::platform::ManualClock clock;
               ws::weighing::VerificationRecord record(s.db, s.session, clock, [] { return qint16(1001); });
               record.Save_Check(QStringLiteral("BAL01"), QStringLiteral("PASS"), QStringLiteral("bench"));
           })
        .value(0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    QProcess::execute(LABDB_PATH, {"create", home.filePath("lab.db"), "--demo", "--home", home.path()});
    QProcess::execute(LABDB_PATH, {"exec", home.filePath("lab.db"), passedCheck()});
    write(home.filePath("Software.ini"), "[instrument]\r\nID=BAL01\r\n[communication]\r\nport=1\r\n");
    write(home.filePath("site.ini"), "[database]\nconnection=\"Embedded=" + home.filePath("lab.db").toUtf8()
                                         + "\"\n[balance]\nserial_device=" + home.filePath("balance1").toUtf8() + "\n");
    SimulatorProcess balance;
    if (!balance.launch({"--link", home.filePath("balance1"), "--no-stdin"})) {
        std::fprintf(stderr, "balance-sim did not start\n");
        return 1;
    }
    write(home.filePath("login.script"), "quit\n");
    write(home.filePath("rack.script"), "click cmd_Login\ntype ann-scale-1\nclick lbl_Key(52)\n"
                                        "wait-until lbl_UserDesc Ann Weigher\nwait-until lbl_Weight \".\"\nclick-text KF\n"
                                        "wait-until lbl_rackDesc VEL-KF-0001\nquit\n");
    for (const char* script : {"login", "rack"}) {
        std::vector<Run> runs(10);
        for (Run& run : runs) {
            if (!play(home.path(), home.filePath(QString::fromLatin1(script) + ".script"), run)) {
                std::fprintf(stderr, "the %s script failed\n", script);
                return 1;
            }
        }
        report(script == std::string("login") ? "process start to login form shown (and quit)"
                                              : "process start to first rack loaded after login (and quit)",
               runs);
    }
    return 0;
}
