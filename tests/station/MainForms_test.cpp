/*
 * Tests two helpers that work on the MainForms set of window pointers. Set_Header_Status writes a
 * status in lower case to the header's lbl_Status label and returns the text that was there.
 * Without a header or that label, it changes nothing and returns an empty string.
 * Unload_Main_Forms closes the header, the weighing form and the rack view in that order and skips
 * absent ones. The pointers become null only once deferred deletions are processed, while a form
 * that refuses its close event keeps its pointer and stays visible.
 */
#include "station/MainForms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

using namespace ws::station;

TEST(SetHeaderStatus, ShowsLowerCaseAndReturnsThePreviousText)
{
    QWidget header;
    auto* status = new QLabel(QStringLiteral("Ready"), &header);
    status->setObjectName(QStringLiteral("lbl_Status"));
    MainForms forms;
    forms.Form_Header = &header;

    EXPECT_EQ(Set_Header_Status(forms, QStringLiteral("Rack SAVED")), QStringLiteral("Ready"));
    EXPECT_EQ(status->text(), QStringLiteral("rack saved"));
    // An empty QVariant clears the label, and the call still returns the previous, already
    // lower-cased text.
    EXPECT_EQ(Set_Header_Status(forms, QVariant()), QStringLiteral("rack saved"));
    EXPECT_EQ(status->text(), QString());
}

TEST(SetHeaderStatus, WithoutHeaderPanelOrStatusLineChangesNothing)
{
    MainForms forms;
    EXPECT_EQ(Set_Header_Status(forms, QStringLiteral("x")), QString());
    QWidget header;
    forms.Form_Header = &header;
    // A header with no child named lbl_Status also gives an empty string.
    EXPECT_EQ(Set_Header_Status(forms, QStringLiteral("x")), QString());
}

namespace {

// A form that records the order in which forms close, and can refuse to close.
class RecordingForm : public QWidget {
public:
    // closed is held by reference, so the list must outlive the form; refuse decides whether close
    // events are rejected.
    RecordingForm(const QString& name, QStringList& closed, bool refuse = false)
        : closed(closed), refuse(refuse)
    {
        setObjectName(name);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The attempt is recorded before the decision, so a refused close still appears in the
        // list.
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
    EXPECT_EQ(closed, QStringList({"Form_Header", "Form_Test", "Form_Rack"}));
    // ASSERT rather than EXPECT, because the next line dereferences this pointer.
    ASSERT_TRUE(forms.Form_Rack); // destroyed only once control is back in the event loop
    EXPECT_FALSE(forms.Form_Rack->isVisible());

    // Processing the pending deferred deletions destroys the three forms, and the tracked pointers
    // then read as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(forms.Form_Header);
    EXPECT_FALSE(forms.Form_Test);
    EXPECT_FALSE(forms.Form_Rack);
}

TEST(UnloadMainForms, SkipsMissingFormsAndKeepsOneThatRefusesToClose)
{
    QStringList closed;
    RecordingForm stubborn(QStringLiteral("Form_Test"), closed, true);
    stubborn.show();
    MainForms forms;
    forms.Form_Test = &stubborn;

    Unload_Main_Forms(forms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, QStringList({"Form_Test"}));
    // The refused form is neither destroyed nor cleared, even after deferred deletions are
    // processed.
    EXPECT_TRUE(forms.Form_Test);
    EXPECT_TRUE(stubborn.isVisible());
}
