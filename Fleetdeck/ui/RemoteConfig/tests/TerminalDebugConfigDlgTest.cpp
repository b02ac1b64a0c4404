/*
 * Drives the terminal debug page on the fixture's terminals and compares its widgets, questions,
 * toasts, log text and sent records with fixed expectations. A test puts a terminal online,
 * presets the debug state it reports, then loads the page and waits, because the widgets show that
 * state only once the load has ended. A terminal goes by two values here: its place in the order
 * of the online() calls, counted from 0, for preset and stored records, and its device id for the
 * page.
 */
#include "ConfigPageFixture.h"

#include "ui/RemoteConfig/TerminalDebugConfigDlg.h"

#include <CLogCapture.h>

#include <Loomkit/CCheckBox.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Fleetdeck;

namespace {

class TerminalDebugConfigDlgTest : public ConfigPageFixture
{
protected:
    // Both finders search by object name and type and return null when nothing matches, so
    // renaming a widget in the page breaks these tests at the first dereference.
    static Loomkit::CCheckBox* debugBox(QWidget& page)
    {
        return page.findChild<Loomkit::CCheckBox*>(QStringLiteral("m_enableDebugCBox"));
    }
    static QTextEdit* command(QWidget& page)
    {
        return page.findChild<QTextEdit*>(QStringLiteral("m_pCommandtextEdit"));
    }

    // Has to run before the load that is to see it. The zeroed record leaves the command empty, so
    // nEnable is the only field that varies between tests.
    void presetDebug(size_t nTerminal, int32_t nEnable)
    {
        tagNET_UPLINQ_ADB_DEBUG debug{};
        debug.nEnable = nEnable;
        preset(nTerminal, NET_UCMS_CMD_GET_DEBUG, debug);
    }

    // The page of a terminal whose debugging reads off; the page loads when
    // the frame shows it, not by itself.
    std::unique_ptr<TerminalDebugConfigDlg> openOff(int iDeviceId, size_t nTerminal)
    {
        presetDebug(nTerminal, 0);
        auto pPage = std::make_unique<TerminalDebugConfigDlg>(iDeviceId);
        pPage->show();
        pPage->startLoading();
        waitLoaded(*pPage);
        return pPage;
    }

    // Builds the 132 bytes a stored debug record must equal: nEnable in host byte order in bytes 0
    // to 3, the command from byte 4, zeros up to the end. The replace swaps as many bytes as it
    // inserts, so the size holds only for commands of at most 128 bytes.
    static std::string debugRecordBytes(int32_t nEnable, const std::string& strCommand)
    {
        std::string strRecord(132, '\0');
        std::memcpy(&strRecord[0], &nEnable, sizeof(nEnable));
        strRecord.replace(4, strCommand.size(), strCommand);
        return strRecord;
    }
};

TEST_F(TerminalDebugConfigDlgTest, AnyNonZeroFieldTicksTheBoxAndEnablesTheEmptyEdit)
{
    const int iId = online("DBG-1", 121);
    // 2 instead of 1 tells a test for non-zero apart from a comparison with 1.
    presetDebug(0, 2);
    auto pPage = std::make_unique<TerminalDebugConfigDlg>(iId);
    pPage->show();
    EXPECT_FALSE(pPage->isLoading()); // the frame starts the first load
    pPage->startLoading();
    waitLoaded(*pPage);
    EXPECT_TRUE(debugBox(*pPage)->isChecked());
    EXPECT_TRUE(command(*pPage)->isEnabled());
    EXPECT_TRUE(command(*pPage)->toPlainText().isEmpty());
    EXPECT_TRUE(toasts().isEmpty());

    // Unticking must disable the edit at once, with no load or apply in between.
    clickCheckBox(debugBox(*pPage));
    EXPECT_FALSE(command(*pPage)->isEnabled());
}

TEST_F(TerminalDebugConfigDlgTest, AnUnreadableTerminalShowsNoStateWithTheLoadMessage)
{
    // A readable terminal with debugging on is shown first, so a tick left over from it would be
    // noticed once the page moves to the offline one.
    const int iOn = online("DBG-2", 122);
    presetDebug(0, 1);
    const int iOff = online("DBG-3", 123);
    takeOffline(1, iOff);
    auto pPage = std::make_unique<TerminalDebugConfigDlg>(iOn);
    pPage->startLoading();
    waitLoaded(*pPage);
    ASSERT_TRUE(debugBox(*pPage)->isChecked());

    pPage->setCurrentDeviceId(iOff);
    pPage->startLoading();
    waitLoaded(*pPage);
    // The partial state means unknown and keeps an unread setting distinct from off.
    EXPECT_EQ(debugBox(*pPage)->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(command(*pPage)->isEnabled());
    EXPECT_EQ(QStringList{QStringLiteral("DBG-3: Device is offline.")}, toasts());
    // The load's toast stays in the list and the refusal is added behind it, hence last().
    EXPECT_FALSE(pPage->applyToDevices());
    EXPECT_EQ(toasts().last(),
              QStringLiteral("The terminal's current setting could not be read, so nothing was sent."));
}

TEST_F(TerminalDebugConfigDlgTest, SwitchingOnAsksThenSendsTheCommandAndLogsIt)
{
    const int iId = online("DBG-4", 124);
    auto pPage = openOff(iId, 0);
    clickCheckBox(debugBox(*pPage));
    QTest::keyClicks(command(*pPage), QStringLiteral("logcat -c"));
    QTest::keyClick(command(*pPage), Qt::Key_Backspace); // eight characters left

    // Declined: nothing goes out.
    seams()->setNextAnswer(0);
    EXPECT_FALSE(pPage->applyToDevices());
    EXPECT_EQ(1, seams()->questions().size());
    // The record reads as all zeros here, so it would differ if the declined command had gone out
    // with its 1 and its text.
    EXPECT_EQ(debugRecordBytes(0, ""), stored(0, NET_UCMS_CMD_SET_DEBUG)); // still the preset read
    EXPECT_TRUE(toasts().isEmpty());

    // Capturing starts after the declined attempt, so the text checked below comes from the
    // accepted one alone.
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    seams()->setNextAnswer(1);
    EXPECT_TRUE(pPage->applyToDevices());
    // The fixture's list of questions keeps growing: one from the declined attempt, one from this.
    EXPECT_EQ(2, seams()->questions().size());
    EXPECT_EQ(debugRecordBytes(1, "logcat -"), stored(0, NET_UCMS_CMD_SET_DEBUG));
    EXPECT_EQ(QStringList{QStringLiteral("\nOpen \nDBG-4 ADB terminal debug config success.")}, toasts());
    const QString strLog = log.text();
    EXPECT_TRUE(strLog.contains(QStringLiteral("Terminal debugging on for terminal \"DBG-4\"")))
        << strLog.toStdString();
    EXPECT_TRUE(strLog.contains(QStringLiteral("command \"logcat -\""))) << strLog.toStdString();
    EXPECT_FALSE(strLog.contains(QStringLiteral("key-DBG-4"))) << strLog.toStdString();
}

TEST_F(TerminalDebugConfigDlgTest, SwitchingOffAsksNothing)
{
    const int iId = online("DBG-5", 125);
    // Preset to on, so that the zero record expected below can come only from a command that was
    // sent.
    presetDebug(0, 1);
    auto pPage = std::make_unique<TerminalDebugConfigDlg>(iId);
    pPage->startLoading();
    waitLoaded(*pPage);
    clickCheckBox(debugBox(*pPage));
    ASSERT_FALSE(debugBox(*pPage)->isChecked());

    EXPECT_TRUE(pPage->applyToDevices());
    EXPECT_TRUE(seams()->questions().isEmpty());
    EXPECT_EQ(debugRecordBytes(0, ""), stored(0, NET_UCMS_CMD_SET_DEBUG));
    ASSERT_EQ(1, toasts().size());
    EXPECT_TRUE(toasts().first().startsWith(QStringLiteral("\nClose \n"))) << toasts().first().toStdString();
}

TEST_F(TerminalDebugConfigDlgTest, ATerminalGoneOfflineStillGetsTheCommandAndItsFailure)
{
    const int iId = online("DBG-6", 126);
    auto pPage = openOff(iId, 0);
    // The terminal drops out after a successful load. The page therefore knows its setting and
    // does not refuse, unlike with a terminal it could never read.
    takeOffline(0, iId);
    seams()->setNextAnswer(1);
    clickCheckBox(debugBox(*pPage));
    // True although the command fails: the result tells that the page went ahead, and the failure
    // is reported in the toast.
    EXPECT_TRUE(pPage->applyToDevices());
    ASSERT_EQ(1, toasts().size());
    const QString strPrefix = QStringLiteral("\nOpen \nADB terminal debug config failed. DBG-6:");
    EXPECT_TRUE(toasts().first().startsWith(strPrefix)) << toasts().first().toStdString();
    EXPECT_GT(toasts().first().size(), strPrefix.size()); // the data library's text follows
}

TEST_F(TerminalDebugConfigDlgTest, LongCommandsAreKeptWholeAndCappedInTheLog)
{
    const int iId = online("DBG-7", 127);
    auto pPage = openOff(iId, 0);
    clickCheckBox(debugBox(*pPage));
    const QString strSecretTail = QStringLiteral("TAILWORD");
    // 88 characters are typed. The limit counts UTF-8 bytes, not characters: 60 times 2 makes 120,
    // so the final D of the tail and all twenty x fall away.
    typeText(command(*pPage), QString(60, QChar(0x00e9)) + strSecretTail + QString(20, QLatin1Char('x')));
    // 60 two-byte characters and seven more bytes fill the 127 bytes.
    const QString strKept = QString(60, QChar(0x00e9)) + QStringLiteral("TAILWOR");
    EXPECT_EQ(strKept, command(*pPage)->toPlainText());

    KeelTest::CLogCapture log;
    seams()->setNextAnswer(1);
    EXPECT_TRUE(pPage->applyToDevices());
    // The 127 bytes leave one zero byte at the end of the 128-byte command field.
    EXPECT_EQ(debugRecordBytes(1, strKept.toUtf8().toStdString()), stored(0, NET_UCMS_CMD_SET_DEBUG));
    // The tail starts at character 61, past the 40 characters the log keeps, so no part of it may
    // appear there.
    EXPECT_FALSE(log.text().contains(QStringLiteral("TAILWOR"))) << log.text().toStdString();
    EXPECT_TRUE(log.text().contains(QString(40, QChar(0x00e9)) + QStringLiteral("...")));
}

} // namespace
