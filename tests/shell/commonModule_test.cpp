/*
 * Tests the shell's shared helpers against a Session, plain Qt widgets and a MainForms set. The
 * helpers quote values for SQL, clear the current selection, fill the colour palette, style
 * controls, write the header status line, and close the main forms in order. Forms closed by
 * Unload_Main_Forms are destroyed only by deferred delete, so the tests flush DeferredDelete
 * events before checking that the MainForms pointers have become null.
 */
#include "shell/commonModule.h"

#include "shell/MainForms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace ws::shell;

TEST(SqlQuote, TrimsQuotesAndAddsOneBlank)
{
    // Input is trimmed, single quotes are doubled, and one blank follows the closing quote: "  7 "
    // gives '7' followed by a space.
    EXPECT_EQ(SQL_Quote(QStringLiteral("  7 "), QStringLiteral("NULL")), QStringLiteral("'7' "));
    EXPECT_EQ(SQL_Quote(QStringLiteral("O'Brien"), QStringLiteral("NULL")), QStringLiteral("'O''Brien' "));
}

TEST(SqlQuote, BlankOrNullGivesTheDefaultUnchanged)
{
    // Blank or null input returns the default exactly as given, untrimmed, and a numeric default
    // comes back as its text.
    EXPECT_EQ(SQL_Quote(QStringLiteral("   "), QStringLiteral("NULL")), QStringLiteral("NULL"));
    EXPECT_EQ(SQL_Quote(QVariant(), QStringLiteral(" null ")), QStringLiteral(" null "));
    EXPECT_EQ(SQL_Quote(QVariant(), 0), QStringLiteral("0"));
}

TEST(ClearSelection, ResetsTheSelectionAndKeepsTheRest)
{
    // The test group, batch id, weight and all-weighed flag are reset, while the instrument ID
    // must survive.
    Session s;
    s.Curr_TestGroup = "KF";
    s.Curr_BatchId = 12;
    s.Curr_Weight = "1.2345";
    s.Batch_AllWeighed = true;
    s.InstrumentID = "TI005";
    Clear_Selection(s);
    EXPECT_TRUE(s.Curr_TestGroup.isEmpty());
    EXPECT_TRUE(s.Curr_BatchId.isNull());
    EXPECT_TRUE(s.Curr_Weight.isNull());
    EXPECT_FALSE(s.Batch_AllWeighed);
    EXPECT_EQ(s.InstrumentID, "TI005");
}

TEST(ClearSelection, EmptiesEveryTextOfTheSelection)
{
    Session s;
    s.Curr_BatchName = "KF-0412";
    s.Curr_BatchPos = "3";
    s.Sel_SampleId = "1002";
    s.Curr_SampleType = "SAMPLE";
    s.Curr_SampleId = "1001";
    s.Curr_Instrument = "TI002";
    s.TBN_Instrument = "TI003";
    s.Curr_PosIndex = 4;
    Clear_Selection(s);
    // The batch name and position become empty but not null, unlike the batch id and weight, which
    // become null; the position index is kept.
    for (const QVariant& text : {s.Curr_BatchName, s.Curr_BatchPos}) {
        EXPECT_FALSE(text.isNull());
        EXPECT_EQ(text.toString(), QString());
    }
    for (const QString& text : {s.Sel_SampleId, s.Curr_SampleType, s.Curr_SampleId, s.Curr_Instrument,
                                s.TBN_Instrument})
        EXPECT_EQ(text, QString());
    EXPECT_EQ(s.Curr_PosIndex, 4);
}

TEST(InitColours, FillsThePaletteAndLeavesBlackAlone)
{
    Session s;
    // Init_Colours sets every named colour except clrBlack, which keeps the value it had; a fresh
    // Session already holds black.
    s.clrBlack = QColor(1, 2, 3);
    Init_Colours(s);
    // clrSlate and clrSlate2 share one value.
    const std::pair<const QColor*, QColor> palette[] = {
        {&s.clrSlate, QColor(74, 80, 85)},    {&s.clrNavy, QColor(0, 73, 127)},
        {&s.clrSlate2, QColor(74, 80, 85)},   {&s.clrMidnight, QColor(23, 49, 74)},
        {&s.clrSteel, QColor(87, 99, 110)},   {&s.clrSteel2, QColor(91, 101, 110)},
        {&s.clrDusk, QColor(44, 61, 77)},     {&s.clrGold, QColor(233, 176, 25)},
        {&s.clrWhite, QColor(255, 255, 255)}, {&s.clrSky, QColor(130, 190, 247)},
    };
    for (const auto& [colour, expected] : palette)
        EXPECT_EQ(*colour, expected) << expected.name().toStdString();
    EXPECT_EQ(s.clrBlack, QColor(1, 2, 3));
    EXPECT_EQ(Session().clrBlack, QColor(Qt::black));
}

TEST(SetFont, SetsFontColourSizeAndCaptionOnControlsWithText)
{
    QLabel label(QStringLiteral("old"));
    QPushButton button(QStringLiteral("Exit"));
    QLineEdit box(QStringLiteral("typed"));
    const QColor gold(233, 176, 25);
    // An empty caption keeps the button's text. The colour goes into the role each control draws
    // its text with: WindowText for the label, ButtonText for the button and Text for the line
    // edit.
    Set_Font(&label, QStringLiteral("New caption"), QStringLiteral("Eurostile"), 16, true, gold);
    Set_Font(&button, QString(), QStringLiteral("Eurostile"), 16, true, gold);
    Set_Font(&box, QStringLiteral("set"), QStringLiteral("Arial"), 12, false, Qt::white);

    EXPECT_EQ(label.text(), QStringLiteral("New caption"));
    EXPECT_EQ(button.text(), QStringLiteral("Exit")); // an empty caption keeps the control's own
    EXPECT_EQ(box.text(), QStringLiteral("set"));
    EXPECT_EQ(label.font().family(), QStringLiteral("Eurostile"));
    EXPECT_EQ(label.font().pointSize(), 16);
    EXPECT_TRUE(label.font().bold());
    EXPECT_FALSE(box.font().bold());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), gold);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), gold);
    EXPECT_EQ(box.palette().color(QPalette::Text), QColor(Qt::white));
}

TEST(SetFont, SkipsWhatTheControlLacks)
{
    QWidget plain;
    const int sizeBefore = plain.font().pointSize();
    // A plain widget gets no text property. A size of 0 leaves the size unchanged but bold still
    // applies, and a null control is accepted.
    Set_Font(&plain, QStringLiteral("caption"), QStringLiteral("Arial"), 0, true, Qt::white);
    EXPECT_EQ(plain.font().pointSize(), sizeBefore); // size 0 is no size
    EXPECT_TRUE(plain.font().bold());
    EXPECT_FALSE(plain.property("text").isValid());
    Set_Font(nullptr, QStringLiteral("caption"), QStringLiteral("Arial"), 14, true, Qt::white);
}

TEST(SetHeaderStatus, ShowsLowerCaseAndReturnsThePreviousText)
{
    QWidget header;
    auto* status = new QLabel(QStringLiteral("Ready"), &header);
    status->setObjectName(QStringLiteral("lbl_Status"));
    MainForms forms;
    forms.Form_Header = &header;

    // The status line is found by the name lbl_Status under Form_Header. The new text shows in
    // lower case and the previous text is returned, and a null value empties the line.
    EXPECT_EQ(Set_Header_Status(forms, QStringLiteral("Rack SAVED")), QStringLiteral("Ready"));
    EXPECT_EQ(status->text(), QStringLiteral("rack saved"));
    EXPECT_EQ(Set_Header_Status(forms, QVariant()), QStringLiteral("rack saved"));
    EXPECT_EQ(status->text(), QString());
}

TEST(SetHeaderStatus, WithoutHeaderPanelOrStatusLineChangesNothing)
{
    MainForms forms;
    // Without Form_Header, or with one lacking lbl_Status, an empty string comes back.
    EXPECT_EQ(Set_Header_Status(forms, QStringLiteral("x")), QString());
    QWidget header;
    forms.Form_Header = &header;
    EXPECT_EQ(Set_Header_Status(forms, QStringLiteral("x")), QString());
}

namespace {

// A form that records the order in which forms close, and can refuse to close.
class RecordingForm : public QWidget {
public:
    RecordingForm(const QString& name, QStringList& closed, bool refuse = false)
        : closed(closed), refuse(refuse)
    {
        setObjectName(name);
    }

protected:
    // The close is recorded before it is accepted or refused, so a refused close still appears in
    // the list.
    void closeEvent(QCloseEvent* event) override
    {
        closed.append(objectName());
        event->setAccepted(!refuse);
    }

private:
    QStringList& closed;
    bool refuse;
};

} // namespace

TEST(UnloadMainForms, ClosesHeaderThenWeighingFormThenRackViewAndDestroysThem)
{
    QStringList closed;
    MainForms forms;
    forms.Form_Header = new RecordingForm(QStringLiteral("Form_Header"), closed);
    forms.Form_Test = new RecordingForm(QStringLiteral("Form_Test"), closed);
    forms.Form_Rack = new RecordingForm(QStringLiteral("Form_Rack"), closed);
    for (QWidget* form : {forms.Form_Header.data(), forms.Form_Test.data(), forms.Form_Rack.data()})
        form->show();

    Unload_Main_Forms(forms);
    // The forms close in the order header, test, rack; deletion is deferred, so the rack pointer
    // still holds a now hidden form.
    EXPECT_EQ(closed, QStringList({"Form_Header", "Form_Test", "Form_Rack"}));
    ASSERT_TRUE(forms.Form_Rack); // destroyed only once control is back in the event loop
    EXPECT_FALSE(forms.Form_Rack->isVisible());

    // Flushing deferred deletes destroys the forms, and the guarded pointers become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(forms.Form_Header);
    EXPECT_FALSE(forms.Form_Test);
    EXPECT_FALSE(forms.Form_Rack);
}

TEST(UnloadMainForms, SkipsMissingFormsAndKeepsOneThatRefusesToClose)
{
    QStringList closed;
    // After deferred deletes are flushed, the refusing form is listed once and is still held and
    // visible, while the missing header and rack are skipped.
    RecordingForm stubborn(QStringLiteral("Form_Test"), closed, true);
    stubborn.show();
    MainForms forms;
    forms.Form_Test = &stubborn;

    Unload_Main_Forms(forms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, QStringList({"Form_Test"}));
    EXPECT_TRUE(forms.Form_Test);
    EXPECT_TRUE(stubborn.isVisible());
}
