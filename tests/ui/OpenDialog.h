#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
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
