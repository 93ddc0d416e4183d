#pragma once

#include "core/Session.h"
#include "platform/ManualClock.h"
#include "ui/Palette.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// Acts on the modal dialog as soon as it is open. A dialog that the action leaves open is
// reported and closed, so a faulty dialog cannot hold the test in its event loop.
inline void whenOpen(std::function<void(QDialog*)> act)
{
    QTimer::singleShot(0, [act] {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog) << "no modal dialog is open";
        act(dialog);
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->done(QDialog::Rejected);
        }
    });
}

template <typename T = QWidget>
T* control(QDialog* dialog, const QString& name)
{
    T* found = dialog->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Touches the dialog's control of this name.
inline void click(QDialog* dialog, const char* name)
{
    QTest::mouseClick(control(dialog, QString::fromLatin1(name)), Qt::LeftButton);
}

// The station's dialogs as the forms open them, on a fresh session, palette and test clock.
class QtDialogsFixture : public ::testing::Test {
protected:
    QtDialogsFixture() { ws::ui::Init_Colours(colours); }

    ws::core::Session session;
    ws::platform::ManualClock clock;
    ws::ui::Palette colours;
    ws::ui::QtDialogs dialogs{session, colours, clock};
};
