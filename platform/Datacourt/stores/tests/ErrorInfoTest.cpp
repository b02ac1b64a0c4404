/*
 * Checks how CErrorInfoMgr turns error codes into text for users. GetErrorInfo translates the last
 * error of the calling thread, while GetErrorInfoByCode looks up a given module and code. The last
 * error may be set through Datacourt's own functions or directly through Keel::Error, and both
 * routes must end in the same texts. The tests also hold the wording of several messages fixed, so
 * a reworded text has to be changed here too.
 */
#include "TestSupport.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/DatacourtError.h>

#include <Keel/Error.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QSet>
#include <QThread>

using namespace Datacourt;

// Both threads use the same manager object, so a difference in their results can only come from
// the last error kept for each thread.
TEST(ErrorInfoTest, LastErrorBelongsToTheThreadThatFailed)
{
    CErrorInfoMgr errors;
    ClearLastError();
    EXPECT_TRUE(errors.GetErrorInfo().isEmpty());
    SetLastError(ErrWrongPassword);
    QString strOtherThread;
    std::unique_ptr<QThread> pWorker(QThread::create([&] {
        // Set after the main thread's error and under another module; if the slot were shared,
        // this would replace ErrWrongPassword and the final comparison would fail.
        SetLastError(ModuleRelease, 400);
        strOtherThread = errors.GetErrorInfo();
    }));
    pWorker->start();
    // Waiting for the worker to end is what makes strOtherThread ready to read here.
    pWorker->wait();
    EXPECT_EQ("The task name already exists.", strOtherThread);
    EXPECT_EQ(errors.GetErrorInfoByCode(ModuleDatacourt, ErrWrongPassword), errors.GetErrorInfo());
}

TEST(ErrorInfoTest, EveryCodeHasItsOwnText)
{
    CErrorInfoMgr errors;
    QSet<QString> texts;
    for (int nCode = ErrInvalidArgument; nCode <= ErrMaterialChanged; ++nCode) {
        const QString strText = errors.GetErrorInfoByCode(ModuleDatacourt, nCode);
        // The generic text is recognised by the word "error", so a specific text must not contain
        // that word.
        EXPECT_FALSE(strText.contains("error")) << nCode << " has only the generic text";
        texts.insert(strText);
    }
    // The last code serves as the expected count: this holds only if codes run from 1 without gaps
    // and no two share a text, since the set drops duplicates.
    EXPECT_EQ(ErrMaterialChanged, texts.size());
    EXPECT_TRUE(errors.GetErrorInfoByCode(ModuleUplinq, 17).contains("17"));
    // Until now the text for 17 carried the number itself; a registered text takes its place.
    errors.RegisterErrorText(ModuleUplinq, 17, "Terminal is offline.");
    EXPECT_EQ("Terminal is offline.", errors.GetErrorInfoByCode(ModuleUplinq, 17));
}

TEST(ErrorInfoTest, EveryUplinkCodeSaysWhatHappened)
{
    CErrorInfoMgr errors;
    QSet<QString> texts;
    for (int nCode = NET_UCMS_ERR_NOT_INIT; nCode <= NET_UCMS_ERR_SEAL; ++nCode) {
        const QString strText = errors.GetErrorInfoByCode(ModuleUplinq, nCode);
        EXPECT_FALSE(strText.contains("error")) << nCode << " has only the generic text";
        texts.insert(strText);
    }
    // Counted as for the Datacourt codes: the highest code equals the number of distinct texts.
    EXPECT_EQ(NET_UCMS_ERR_SEAL, texts.size());
    EXPECT_EQ("The terminal did not answer in time.", errors.GetErrorInfoByCode(ModuleUplinq, NET_UCMS_ERR_TIMEOUT));
}

TEST(ErrorInfoTest, CodesSetByOtherLayersThroughKeelGetTheirTexts)
{
    CErrorInfoMgr errors;
    Keel::Error::SetLastError(Keel::Error::ErrorCode(ModuleRelease, 400));
    EXPECT_EQ("The task name already exists.", errors.GetErrorInfo());
    // Replaces the previous error without clearing it first; only the latest one is reported.
    Keel::Error::SetLastError(Keel::Error::ErrorCode(ModuleUplinq, 23));
    EXPECT_EQ(errors.GetErrorInfoByCode(ModuleUplinq, 23), errors.GetErrorInfo());
    Keel::Error::ClearLastError();
    EXPECT_TRUE(errors.GetErrorInfo().isEmpty());
}

TEST(ErrorInfoTest, LanDiscoveryCodesAnswerUnderModuleThirteen)
{
    CErrorInfoMgr errors;
    EXPECT_EQ("The device is locked.", errors.GetErrorInfoByCode(ModuleLanprobe, 2018));
    EXPECT_EQ("The password is incorrect.", errors.GetErrorInfoByCode(ModuleLanprobe, 2024));
    EXPECT_EQ("The reset file is not a regular file.", errors.GetErrorInfoByCode(ModuleLanprobe, 3008));
    // Uses the bare number on purpose: if ModuleLanprobe were renumbered, the other lookups would
    // follow it, but this one would not.
    EXPECT_EQ("The device was not found on the local network.", errors.GetErrorInfoByCode(13, 3003));
    EXPECT_EQ("The device could not prove that it knows the password or reset file: another device may be "
              "answering in its place. The request was not sent; that device learned at most whether one guess "
              "of the password or reset file was right.",
              errors.GetErrorInfoByCode(ModuleLanprobe, 3019));
    EXPECT_EQ("Several terminals claim this MAC address and this client knows none of them by it: nothing was sent.",
              errors.GetErrorInfoByCode(ModuleLanprobe, 3022));
    EXPECT_EQ("The change names network parameters this client does not know: nothing was sent.",
              errors.GetErrorInfoByCode(ModuleLanprobe, 3024));
}
