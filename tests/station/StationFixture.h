#pragma once

#include "balance/MemorySerialPort.h"
#include "balance/ScaleObj.h"
#include "batches/Batch.h"
#include "core/commonModule.h"
#include "journal/Journal.h"
#include "platform/ManualClock.h"
#include "platform/SiteConfig.h"
#include "racks/Rack.h"
#include "results/Employee.h"
#include "instruments/Catalogue.h"
#include "results/Weights.h"
#include "station/BatchForm.h"
#include "station/Form_Header.h"
#include "station/Form_Login.h"
#include "station/Form_Rack.h"
#include "station/Form_Search.h"
#include "station/Form_Test.h"
#include "station/Station.h"
#include "weighing/VerificationRecord.h"
#include "support/DemoLabTest.h"
#include "support/RecordingBrowser.h"
#include "ui/Palette.h"
#include "ui/ScreenMode.h"
#include "ui/TouchLabel.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

namespace ws::station::test {

// A whole station on a fresh demo laboratory: the real forms, scripted dialogs, a test clock,
// the balance on an in-memory port, a 1280 x 1024 window.
class StationFixture : public support::DemoLabTest {
protected:
    void SetUp() override
    {
        DemoLabTest::SetUp();
        QFile ini(home.filePath(QStringLiteral("Software.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[instrument]\r\nID=BAL01\r\n[communication]\r\nport=1\r\n"
                  "[weight tolerance]\r\n2g=0.002\r\n10g=0.005\r\n100g=0.02\r\n");
        ini.close();
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("journal")));
        journal = std::make_unique<journal::Journal>(home.filePath(QStringLiteral("journal")), *clock,
                                                     QStringLiteral("test-station"), dialogs);
        makeStation();
        dialogs.searchForm = [this](const core::SearchRequest& request) { return playSearch(request); };
    }

    void makeStation()
    {
        station = std::make_unique<Station>(Services{session, journal->dialogs(), colours, *clock, db, screenMode, site,
                                                     browser, *journal,
                                                     [this] {
                                                         auto made = std::make_unique<balance::MemorySerialPort>();
                                                         port = made.get();
                                                         ++portsMade;
                                                         return made;
                                                     },
                                                     home.path(), debug});
        station->setModalDriver([this](QDialog& form) { workModal(form); });
    }

    // The program ends as its Exit control ends it, and starts again on the same program folder
    // and laboratory: what it keeps on the disk is all that is left of the run before.
    void restart()
    {
        station->exit();
        station.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::Clear_Selection(session);
        session.Curr_PosIndex = -1;
        makeStation();
        start();
    }

    void TearDown() override
    {
        EXPECT_TRUE(onBatchForm.isEmpty()) << onBatchForm.size() << " batch form(s) expected but not opened";
        station.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts the station with a balance that answers and runs its initialisation to the end.
    void start()
    {
        station->Start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !test().oScale()->initializing(); }, 10000));
        reading(QStringLiteral("S D      0.0000 g"));
    }

    // One line from the balance: "S S" stable, "S D" moving.
    void reading(const QString& line) { port->feed(line.toLatin1() + "\r\n"); }

    // Logs in with a passed verification recorded today, so that no check is asked for.
    void loginVerified(const QString& password = QStringLiteral("ann-scale-1"))
    {
        station->verificationRecord().Save_Check(QStringLiteral("BAL01"), QStringLiteral("PASS"), QStringLiteral("test"));
        dialogs.keyInputAnswers.append({true, false, password});
        station->login().cmd_Login_Click();
    }

    // The station's search form, played without its modal loop: in the PREV and NEXT modes its
    // timer runs at once; otherwise the next of searchActions is what the operator does on it, and
    // a form still open after that (or without one) is left with its exit.
    core::SearchResult playSearch(const core::SearchRequest& request)
    {
        Form_Search& form = station->search();
        bool closed = false;
        const QMetaObject::Connection watch =
            QObject::connect(&form, &QDialog::finished, [&closed] { closed = true; });
        form.Open(request);
        if (form.Timer1.isActive())
            form.Timer1_Timer();
        else if (!searchActions.isEmpty())
            searchActions.takeFirst()(form);
        if (!closed)
            form.lbl_exit_Click();
        QObject::disconnect(watch);
        return form.result();
    }

    // Ben Titrator takes the rack at the station WEIGH.
    void holdElsewhere(const QString& rackId)
    {
        results::Operator other{"WEIGH", 1002, "VELMOR", "Ben Titrator"};
        racks::Rack theirs(db, session, dialogs, *clock, other);
        theirs.setRack_id(rackId);
        ASSERT_TRUE(theirs.Rack_Status_Update(QStringLiteral("GET")));
    }

    // Chooses the test group shown with this code.
    void chooseGroup(const QString& code)
    {
        for (int i = 0; i < Form_Test::TestGroupSlots; ++i) {
            if (test().lbl_tg[i]->text() == code) {
                test().img_TG_Click(i);
                return;
            }
        }
        FAIL() << "no test group button " << code.toStdString();
    }

    // The weight a test group's result table holds for a work order's latest run.
    QVariant storedWeight(const QString& workOrder, const QString& testGroup)
    {
        return stored(QStringLiteral("SELECT r.WEIGHT FROM lab_testgroup_%1 r JOIN lab_samples s ON s.LAB_ID = r.LAB_ID"
                                     " WHERE s.WORK_ORDER_NO = ? ORDER BY r.RUN_NO DESC")
                          .arg(instruments::Catalogue::resultTable(testGroup)),
                      {workOrder});
    }

    // The index of the first position shown with this status, or -1.
    int firstPosition(const QString& status)
    {
        for (int i = 0; i < Form_Rack::Positions; ++i) {
            if (rack().lbl_sample[i]->property("tag").toString() == status)
                return i;
        }
        return -1;
    }

    // Weighs the item on the balance: save, then a stable reading.
    void weigh(const QString& grams)
    {
        test().img_save_Click();
        ASSERT_NE(test().stableResult(), nullptr);
        reading(QStringLiteral("S S %1 g").arg(grams, 11));
        ASSERT_TRUE(QTest::qWaitFor([this] { return test().stableResult() == nullptr; }, 5000));
    }

    // Batch forms open modally; each is handed, in order, to the next of these actions, which
    // works it as the operator would. A form opened without an action, or left open by its action,
    // is a failure and is closed.
    QList<std::function<void(BatchForm&)>> onBatchForm;
    QStringList batchFormsShown;

    // The sample is weighed outside any batch ("Single Sample").
    static void weighOutsideTheBatch(BatchForm& form) { form.cmd_Single_Click(); }
    // The item goes to the first free position of the batch.
    static void appendToTheBatch(BatchForm& form)
    {
        form.cmd_Append_Click();
        form.cmd_Ok_Click();
    }

    void workModal(QDialog& form)
    {
        batchFormsShown.append(form.objectName());
        auto* batchForm = dynamic_cast<BatchForm*>(&form);
        if (!batchForm || onBatchForm.isEmpty()) {
            ADD_FAILURE() << "nothing works the form " << form.objectName().toStdString();
            form.done(QDialog::Rejected);
            return;
        }
        onBatchForm.takeFirst()(*batchForm);
        if (form.isVisible()) {
            ADD_FAILURE() << form.objectName().toStdString() << " was left open";
            form.done(QDialog::Rejected);
        }
    }

    // Logs in verified, chooses KF and touches its first waiting sample, to be weighed outside the
    // batch; answers the sample's position, or -1 when none waits.
    int openKfSample()
    {
        start();
        loginVerified();
        chooseGroup("KF");
        const int index = firstPosition("READY");
        onBatchForm = {weighOutsideTheBatch};
        if (index >= 0)
            rack().lbl_Sample_Click(index);
        return index;
    }

    // The work order shown in a position.
    QString workOrder(int index) { return rack().lbl_sample[index]->text().mid(2); }

    Form_Test& test() { return station->test(); }
    Form_Rack& rack() { return station->rackView(); }
    Form_Login& login() { return station->login(); }

    ui::Palette colours;
    ui::ScreenMode screenMode{QSize(1280, 1024)};
    platform::SiteConfig site;
    support::RecordingBrowser browser;
    bool debug = false;
    balance::MemorySerialPort* port = nullptr;
    int portsMade = 0;
    QList<std::function<void(Form_Search&)>> searchActions;
    std::unique_ptr<journal::Journal> journal;
    std::unique_ptr<Station> station;
};

} // namespace ws::station::test
