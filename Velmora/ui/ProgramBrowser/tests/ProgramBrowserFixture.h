#pragma once
#include <Datacourt/CProgramBasicInfoManager.h>

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

// A test with its own program folder and a running program store.
// seed() runs the seeding tool on the folder before the store starts;
// addProgram() stores one program through the running store.
class ProgramStoreTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static Datacourt::CProgramBasicInfoManager* store();
    // contentseed <folder> seed <arguments>; call before startStore().
    void seed(const QStringList& arguments);
    // 45 programs "Program 1" .. "Program 45": resolutions 1920*1080,
    // 1080*1920, 3840*2160, 2160*3840 in turn; modification times
    // 2017-06-01T10:00:00, 2018-01-01T00:00:00, 2019-03-15T12:30:00 in turn.
    void seedMixed45();
    void startStore();
    // Stores a program (resolution word, size) and returns its id.
    unsigned addProgram(const std::string& strName, const std::string& strResolution, int nWidth, int nHeight);
    // Serves events until the condition holds (at most 10 s).
    static bool waitFor(const std::function<bool()>& condition);

    QTemporaryDir m_dir;
    bool m_bStarted = false;
};
