/*
 * Checks that a Settings row returns each field exactly as set, including a QObject pointer
 * wrapped in a QVariant, and that a new row starts with empty strings and null variants.
 */
#include "shell/Settings.h"

#include <QObject>
#include <gtest/gtest.h>

using ws::shell::Settings;

TEST(Settings, StoresEveryFieldAsGiven)
{
    QObject form;
    Settings row;
    row.setSetting(QStringLiteral("PRIORITY_FILTER"));
    row.setValue(3);
    row.setType_(QStringLiteral("INT"));
    row.setDescription(QStringLiteral("Priority shown first"));
    // The form is stored as a QVariant and must come back as a pointer to the very same QObject.
    row.setFormObj(QVariant::fromValue(&form));

    EXPECT_EQ(row.Setting(), QStringLiteral("PRIORITY_FILTER"));
    EXPECT_EQ(row.Value(), QVariant(3));
    EXPECT_EQ(row.Type_(), QStringLiteral("INT"));
    EXPECT_EQ(row.Description(), QStringLiteral("Priority shown first"));
    EXPECT_EQ(row.FormObj().value<QObject*>(), &form);
}

TEST(Settings, StartsEmpty)
{
    const Settings row;
    EXPECT_TRUE(row.Setting().isEmpty());
    EXPECT_TRUE(row.Value().isNull());
    EXPECT_TRUE(row.Type_().isEmpty());
    EXPECT_TRUE(row.Description().isEmpty());
    EXPECT_TRUE(row.FormObj().isNull());
}
