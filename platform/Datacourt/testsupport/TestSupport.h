#pragma once
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The QApplication of the test binary, created on first use.
void ensureApplication();

// A test with its own program folder holding freshly created databases.
class ProgramFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString folder() const { return m_dir.path(); }
    QString dbFolder() const { return m_dir.path() + QStringLiteral("/db"); }

    QTemporaryDir m_dir;
};
