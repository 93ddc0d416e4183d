/*
 * Tests the header panel, Form_Header. It is built over a scripted database, a manual clock, a
 * browser that records launches and a 1280x1024 screen mode. The operator is read through a lambda
 * that returns the fixture's record pointer. A test therefore changes record and calls showUser or
 * showStation to see the new value. The tests cover fonts and colours, layout and touch sizes, the
 * station caption, resizing, clicks that emit sleepRequested, the document icon's query and
 * browser launch, and the lower-cased status line.
 */
#include "station/Form_Header.h"

#include "platform/ManualClock.h"
#include "results/Operator.h"
#include "journal/Journal.h"
#include "station/MainForms.h"
#include "station/Services.h"
#include "support/RecordingBrowser.h"
#include "support/ScriptedDb.h"
#include "support/SiteFile.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"
#include "ui/ScreenMode.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace ws::station;
using ws::results::Operator;

namespace {

class HeaderPanel : public ::testing::Test {
protected:
    // The palette member is filled here, before any test calls load(), so the header takes these
    // colours.
    HeaderPanel() { ws::ui::Init_Colours(colours); }

    // The header as start-up makes it, shown on a 1280 px wide screen.
    std::unique_ptr<Form_Header> load()
    {
        // The lambda reads record at each call, not at construction, so later changes to record
        // show after a refresh.
        auto header = std::make_unique<Form_Header>(services, [this] { return record; });
        header->show();
        return header;
    }

    template <typename T = QLabel>
    static T* control(const Form_Header& header, const char* name)
    {
        T* found = header.findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; a missing control is reported and nullptr is returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    ws::support::ScriptedDb db;
    ws::ui::Palette colours;
    ws::platform::ManualClock clock;
    ws::ui::ScreenMode screenMode{QSize(1280, 1024)};
    // Supplies the document server and browser program that the document-icon test expects in the
    // launched command.
    ws::platform::SiteConfig site =
        ws::support::siteFrom("[documents]\nserver=http://docs.lab.example\nbrowser=/usr/bin/firefox\n");
    ws::support::RecordingBrowser browser;
    ws::journal::Journal journal{QString(), clock, QString(), db.dialogs};
    Services services{db.session, db.dialogs, colours, clock, db.db, screenMode, site, browser, journal, {}, QString()};
    // The first field, SCALE, is what the station caption starts with.
    Operator employee{QStringLiteral("SCALE"), 1001, QStringLiteral("VELMOR"), QStringLiteral("Ann Weigher")};
    // nullptr stands for no operator logged in.
    const Operator* record = &employee;
};

// Each header caption is bold Arial; only the size and text colour vary.
void expectFont(const QLabel* label, int pointSize, const QColor& colour)
{
    ASSERT_NE(label, nullptr);
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_EQ(label->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(label->font().pointSize(), pointSize);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), colour);
}

} // namespace

TEST_F(HeaderPanel, LoadShowsTheOperatorAndStationInTheGivenFontsAndColours)
{
    db.session.Curr_TestGroup = QStringLiteral("KF");
    const auto header = load();

    EXPECT_EQ(header->objectName(), QStringLiteral("Form_Header"));
    EXPECT_EQ(header->pos(), QPoint(0, 0));
    EXPECT_EQ(header->width(), 1280);
    EXPECT_EQ(header->palette().color(QPalette::Window), QColor(74, 80, 85));
    auto* panel = control<QFrame>(*header, "shp_mainPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(23, 49, 74));
    EXPECT_EQ(panel->palette().color(QPalette::WindowText), QColor(87, 99, 110));
    // The dark inner panel must lie wholly inside the header.
    EXPECT_TRUE(header->rect().contains(panel->geometry()));

    auto* user = control(*header, "lbl_UserDesc");
    auto* station = control(*header, "lbl_Station");
    auto* status = control(*header, "lbl_Status");
    expectFont(user, 10, QColor(255, 255, 255));
    expectFont(station, 22, QColor(233, 176, 25));
    expectFont(status, 10, QColor(255, 255, 255));
    EXPECT_EQ(user->text(), QStringLiteral("Ann Weigher"));
    EXPECT_EQ(station->text(), QStringLiteral("SCALE STATION [ KF ]"));
    EXPECT_EQ(status->text(), QString());
    // Each picture must have loaded an image.
    for (const char* picture : {"img_Login", "img_iso", "img_logo"})
        EXPECT_FALSE(control(*header, picture)->pixmap().isNull()) << picture;
}

TEST_F(HeaderPanel, LoginPictureCentredWithTheCaptionsBesideItAndTouchTargetsOfTenMillimetres)
{
    const auto header = load();
    const QRect panel = control<QFrame>(*header, "shp_mainPanel")->geometry();
    const QRect login = control(*header, "img_Login")->geometry();
    const QRect station = control(*header, "lbl_Station")->geometry();
    const QRect user = control(*header, "lbl_UserDesc")->geometry();

    // Vertical centring: a panel 80 px high with a 60 px login picture puts the picture's top at
    // panel top + round(40 - 30) = top + 10.
    EXPECT_EQ(login.top(), panel.top() + qRound(panel.height() / 2.0 - login.height() / 2.0));
    EXPECT_GT(station.left(), login.right());
    EXPECT_EQ(user.left(), station.left());
    EXPECT_GE(user.top(), station.bottom());

    // Touch targets are measured in millimetres and turned into pixels for this screen.
    const double tenMm = 10 * ws::ui::ScreenMode::pixelsPerMm(header.get());
    for (const char* target : {"img_Login", "img_iso"}) {
        const QSize size = control(*header, target)->size();
        EXPECT_GE(std::min(size.width(), size.height()), tenMm) << target;
    }
    EXPECT_GE(user.height(), tenMm);
    // Every child must lie inside the panel; the panel itself is the one exception.
    for (QWidget* child : header->findChildren<QWidget*>())
        EXPECT_TRUE(panel.contains(child->geometry()) || child->objectName() == QLatin1String("shp_mainPanel"))
            << child->objectName().toStdString();
}

TEST_F(HeaderPanel, StationCaptionNamesTheTrimmedTestGroupWhenThereIsOne)
{
    const auto header = load();
    // The group is trimmed, and a blank group leaves "SCALE STATION " with its trailing space.
    // With no operator the caption loses its leading SCALE.
    const struct {
        const Operator* record;
        const char* group;
        const char* caption;
    } cases[] = {
        {&employee, "KF", "SCALE STATION [ KF ]"},
        {&employee, "  TAN AUTO ", "SCALE STATION [ TAN AUTO ]"},
        {&employee, "", "SCALE STATION "},
        {&employee, "   ", "SCALE STATION "},
        {nullptr, "TBN", " STATION [ TBN ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The record and group are both swapped before each refresh, since showStation reads them
        // both.
        record = c.record;
        db.session.Curr_TestGroup = QString::fromLatin1(c.group);
        header->showStation();
        EXPECT_EQ(control(*header, "lbl_Station")->text(), QString::fromLatin1(c.caption));
    }
}

TEST_F(HeaderPanel, UserLineShowsTheOperatorOfTheMoment)
{
    record = nullptr;
    const auto header = load();
    EXPECT_EQ(control(*header, "lbl_UserDesc")->text(), QString());
    Operator ben{QStringLiteral("SCALE"), 1002, QStringLiteral("VELMOR"), QStringLiteral("Ben Titrator")};
    record = &ben;
    header->showUser();
    EXPECT_EQ(control(*header, "lbl_UserDesc")->text(), QStringLiteral("Ben Titrator"));
}

TEST_F(HeaderPanel, ResizedPanelKeepsTheIconAndStatusLineAtItsRightEdge)
{
    const auto header = load();
    auto* panel = control<QFrame>(*header, "shp_mainPanel");
    auto* icon = control(*header, "img_iso");
    auto* status = control(*header, "lbl_Status");
    // The widths are ones the station may pass when it resizes the header.
    for (qint16 width : {qint16(1278), qint16(1000), qint16(900)}) {
        SCOPED_TRACE(width);
        header->Resize_Panel(width);
        EXPECT_EQ(panel->width(), width);
        // The icon sits 1.2 icon widths from the panel's right edge. With the panel at x 0, a
        // width of 1000 and a 48 px icon, that is round(1000 - 57.6) = 942.
        EXPECT_EQ(icon->x(), qRound(panel->x() + width - 1.2 * icon->width()));
        // The status line ends a tenth of an icon width before the icon: with the numbers above,
        // 942 - 5 = 937, so its right edge is 936.
        EXPECT_EQ(status->geometry().right() + 1, icon->x() - qRound(icon->width() / 10.0));
        EXPECT_LE(control(*header, "lbl_Station")->geometry().right(), status->x());
    }
}

TEST_F(HeaderPanel, LoginPictureAndUserNameBothAskForSleep)
{
    const auto header = load();
    QSignalSpy sleep(header.get(), &Form_Header::sleepRequested);
    QTest::mouseClick(control(*header, "img_Login"), Qt::LeftButton);
    EXPECT_EQ(sleep.count(), 1);
    QTest::mouseClick(control(*header, "lbl_UserDesc"), Qt::LeftButton);
    EXPECT_EQ(sleep.count(), 2);
    // The other controls must neither ask for sleep nor open a document.
    for (const char* other : {"lbl_Station", "img_logo", "lbl_Status"})
        QTest::mouseClick(control(*header, other), Qt::LeftButton);
    EXPECT_EQ(sleep.count(), 2);
    EXPECT_TRUE(browser.starts.isEmpty());
}

TEST_F(HeaderPanel, DocumentIconOpensTheWorkInstructionOfTheCurrentGroup)
{
    const auto header = load();
    db.session.Curr_TestGroup = QStringLiteral("TBN");
    // The clock is moved on, so LastActivity can only equal now() if the click updated it.
    clock.advanceMs(90'000);
    // One scripted row answers the document query.
    db.answer({QStringLiteral("DOC_ID"), QStringLiteral("DOC_TYPE")}, {{QStringLiteral("LWI-0102"), QStringLiteral("pdf")}});

    QTest::mouseClick(control(*header, "img_iso"), Qt::LeftButton);

    EXPECT_EQ(db.session.LastActivity, clock.now());
    // The query selects documents whose Test_Group list contains the current group followed by a
    // semicolon.
    EXPECT_EQ(db.factory.statements,
              QStringList{QStringLiteral(
                  "select * from sop.dbo.documents (nolock) where charindex('TBN;', Test_Group) > 0")});
    ASSERT_EQ(browser.starts.size(), 1);
    EXPECT_EQ(browser.starts[0].program, QStringLiteral("/usr/bin/firefox"));
    // The URL is built from the site's server, a fixed path, DOC_ID and DOC_TYPE used as the
    // extension.
    EXPECT_EQ(browser.starts[0].arguments,
              QStringList{QStringLiteral("http://docs.lab.example/DocsOnLine//ISO9001-2000/LWI/LWI-0102.pdf")});
}

TEST_F(HeaderPanel, StatusLineTakesTheRackViewsTextInLowerCase)
{
    const auto header = load();
    MainForms forms;
    forms.Form_Header = header.get();
    // Set_Header_Status returns the text it replaced, so the first call gives an empty string and
    // the second gives the lower-cased first text.
    EXPECT_EQ(Set_Header_Status(forms, QStringLiteral("RETRIEVING RACK Information")), QString());
    EXPECT_EQ(control(*header, "lbl_Status")->text(), QStringLiteral("retrieving rack information"));
    EXPECT_EQ(Set_Header_Status(forms, QStringLiteral("SAVING RESULTS")),
              QStringLiteral("retrieving rack information"));
}
