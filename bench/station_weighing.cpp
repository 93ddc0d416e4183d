// From the balance's stable line arriving to the weight stored in the laboratory database and
// shown in the position's result label, over 100 weighings at a whole station on the embedded
// demo laboratory (offscreen). Each round re-opens the same sample (re-weigh) and presses save;
// only the stable line's handling is timed. Prints the median and the 99th percentile.
#include "SearchStep.h"

#include "balance/MemorySerialPort.h"
#include "balance/ScaleObj.h"
#include "batches/Batch.h"
#include "journal/Journal.h"
#include "station/BatchForm.h"
#include "platform/ProcessBrowserLauncher.h"
#include "platform/LocalTimeZone.h"
#include "platform/SiteConfig.h"
#include "station/Form_Login.h"
#include "station/Form_Rack.h"
#include "station/Form_StableResult.h"
#include "station/Form_Test.h"
#include "station/Station.h"
#include "weighing/VerificationRecord.h"
#include "support/DemoLab.h"
#include "ui/Palette.h"
#include "ui/ScreenMode.h"
#include "ui/ThreadedCallRunner.h"
#include "ui/TouchLabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace ws;

int main(int argc, char** argv)
{
    // As the station starts.
    platform::LocalTimeZone::readOnce();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    support::DemoLab lab;
    if (!lab.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(lab.reason));
        return 1;
    }
    support::ScriptedDialogs& dialogs = lab.dialogs;
    QFile ini(lab.home.filePath("Software.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[instrument]\r\nID=BAL01\r\n[communication]\r\nport=1\r\n");
    ini.close();

    ui::Palette colours;
    const ui::ScreenMode screen(QSize(1280, 1024));
    platform::SiteConfig site;
    platform::ProcessBrowserLauncher browser;
    // The journal costs what it costs at a site: it is part of every weighing.
    journal::Journal journal(lab.home.path(), *lab.clock, QStringLiteral("bench"), dialogs);
    // Each database call runs on a worker thread, as at the station.
    ui::ThreadedCallRunner runner(lab.session, colours);
    lab.db.setRunner(&runner);
    balance::MemorySerialPort* port = nullptr;
    station::Station station({lab.session, dialogs, colours, *lab.clock, lab.db, screen, site, browser, journal,
                              [&port] {
                                  auto made = std::make_unique<balance::MemorySerialPort>();
                                  port = made.get();
                                  return made;
                              },
                              lab.home.path(), false});
    answerSearchesAtOnce(dialogs, station);
    // The KF batch form asks at each opening of the sample; it is weighed outside the batch.
    station.setModalDriver([](QDialog& form) {
        if (auto* batchForm = dynamic_cast<station::BatchForm*>(&form))
            batchForm->cmd_Single_Click();
        else
            form.done(QDialog::Rejected);
    });
    station.Start();
    if (!QTest::qWaitFor([&] { return !station.test().oScale()->initializing(); }, 10000)) {
        std::fprintf(stderr, "the balance did not finish its start\n");
        return 1;
    }
    port->feed("S S      0.0000 g\r\n");
    station.verificationRecord().Save_Check("BAL01", "PASS", "bench");
    dialogs.keyInputAnswers.append({true, false, "ann-scale-1"});
    station.login().cmd_Login_Click();
    for (int i = 0; i < station::Form_Test::TestGroupSlots; ++i)
        if (station.test().lbl_tg[i]->text() == "KF")
            station.test().img_TG_Click(i);

    const int index = 4; // a waiting sample of the first KF rack
    std::vector<double> ms;
    for (int round = 0; round < 100; ++round) {
        dialogs.weightRedoAnswers = {"REWEIGH"};
        station.rackView().lbl_Sample_Click(index);
        station.test().img_save_Click();
        if (!station.test().stableResult()) {
            std::fprintf(stderr, "round %d: the sample could not be saved\n", round);
            return 1;
        }
        const QByteArray line = QStringLiteral("S S %1 g\r\n").arg(1.0 + round / 1000.0, 10, 'f', 4).toLatin1();
        QElapsedTimer timer;
        timer.start();
        port->feed(line);
        while (station.test().stableResult())
            QCoreApplication::processEvents();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        if (station.rackView().lbl_Result[index]->text().isEmpty()) {
            std::fprintf(stderr, "round %d: no result shown\n", round);
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("stable line to weight stored and shown, %zu weighings: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                ms.size(), ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
    return 0;
}
