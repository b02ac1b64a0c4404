// A caption released from the page to three simulated terminals (termsim)
// registered with a real uplink listener on 127.0.0.1; one refuses it.
#include "ui/InsertText/CPlainTextEdit.h"
#include "logical/ReleaseTask/CReleaseTask.h"
#include "ui/InsertText/CTextEditWidget.h"
#include "ui/InsertText/InsertTextReleaseWidget.h"
#include "TerminalFixture.h"
#include "tests/RecordFields.h"

#include <Datacourt/CDatacourt.h>
#include <Datacourt/InsertCharacterRecords.h>
#include <Loomkit/CTableWidget.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QAbstractButton>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace Dispatchly {

namespace {

using dispatchlytest::int32At;
using dispatchlytest::textAt;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class InsertTextReleaseTest : public TerminalFixture
{ };

} // namespace

TEST_F(InsertTextReleaseTest, EachTerminalStoresTheCaptionAndARefusalFailsTheTask)
{
    // A braced list is evaluated from left to right, so the terminals are added in this order and
    // terminal(i) belongs to vecIds[i]: 0 is hall, 1 is gate, 2 is lift.
    const std::vector<int> vecIds = {online("hall", 2), online("gate", 3), online("lift", 4)};
    // Has to be in place before the release, which sends the command within the button click.
    terminal(1).commands().refuse(NET_UCMS_CMD_INSERT_CHARACTER, 7);
    const int nTask = createCaptionTask(vecIds);

    InsertTextReleaseWidget page;
    page.reset();
    page.setTaskId(nTask);
    page.setTerminals({vecIds.begin(), vecIds.end()});
    page.show();
    QSignalSpy returned(&page, &InsertTextReleaseWidget::signalReturnClicked);
    auto* pTable = page.findChild<Loomkit::CTableWidget*>(QStringLiteral("m_pTableWidgetTextList"));
    ASSERT_TRUE(pTable);
    QTest::mouseClick(page.findChild<QAbstractButton*>(QStringLiteral("toolButtonAddText")), Qt::LeftButton);
    // The literal is split because a hex escape takes in every hex digit that follows, so the "e"
    // would become part of \x9F. The letters outside ASCII check that the text travels as UTF-8.
    const QString strSecond = QString::fromUtf8("Sch\xC3\xB6ne Gr\xC3\xBC\xC3\x9F"
                                                "e");
    const QStringList listTexts = {QStringLiteral("Welcome"), strSecond};
    for (int nRow = 0; nRow < 2; ++nRow) {
        CPlainTextEdit* pEditor = qobject_cast<CTextEditWidget*>(pTable->cellWidget(nRow, 2))->editor();
        pEditor->setFocus();
        typeText(pEditor, listTexts.at(nRow));
    }

    QTest::mouseClick(page.findChild<QAbstractButton*>(QStringLiteral("pushButtonRelease")), Qt::LeftButton);
    // The page returns with -1 even though one terminal refuses; the refusal shows in the toast
    // and in the task's status.
    ASSERT_EQ(1, returned.count());
    EXPECT_EQ(-1, returned.at(0).at(0).toInt());

    // The two accepting terminals hold the 5888-byte record with every field in place.
    for (size_t i : {size_t(0), size_t(2)}) {
        // Layout checked here: the message count at 0, then five entries of 1156 bytes from offset
        // 4, which ends at 4 + 5 * 1156 = 5784, where the settings begin. Inside an entry the id
        // is at 0, the text at 68 and the start time at 1092.
        const uplinqwire::Bytes record = terminal(i).commands().stored(NET_UCMS_CMD_INSERT_CHARACTER);
        ASSERT_EQ(5888u, record.size()) << i;
        EXPECT_EQ(2, int32At(record, 0));
        EXPECT_EQ(1, int32At(record, 4));
        EXPECT_EQ("Welcome", textAt(record, 4 + 68, 1024));
        EXPECT_EQ(2, int32At(record, 4 + 1156));
        EXPECT_EQ(strSecond.toUtf8().toStdString(), textAt(record, 4 + 1156 + 68, 1024));
        const std::string strStart = textAt(record, 4 + 1092, 32);
        EXPECT_EQ(18u, strStart.size());
        EXPECT_EQ("+08", strStart.substr(15));
        EXPECT_EQ(0, int32At(record, 4 + 2 * 1156)); // unused entries stay zero
        EXPECT_EQ("top", textAt(record, 5784, 32));
        EXPECT_EQ(0, int32At(record, 5816));
        EXPECT_EQ(0, int32At(record, 5820));
        EXPECT_EQ(100, int32At(record, 5824));
        EXPECT_EQ(100, int32At(record, 5828));
        EXPECT_EQ(100, int32At(record, 5832));
        EXPECT_EQ(0xFFFFFF, int32At(record, 5836));
        EXPECT_EQ(0x000000, int32At(record, 5840));
        // The start transparency of 49 percent, sent as alpha 130.
        EXPECT_EQ(130, int32At(record, 5844));
        EXPECT_EQ(0, int32At(record, 5848));
        EXPECT_EQ("left", textAt(record, 5852, 32));
        // The last field, the start speed: 5884 plus 4 bytes gives the record size of 5888.
        EXPECT_EQ(5, int32At(record, 5884));
    }
    EXPECT_TRUE(terminal(1).commands().stored(NET_UCMS_CMD_INSERT_CHARACTER).empty());

    const QStringList listToasts = toasts();
    ASSERT_EQ(1, listToasts.size());
    EXPECT_TRUE(
        listToasts.at(0).startsWith(QStringLiteral("Failed to set insert character. The failed device(s) are:\ngate:")))
        << qPrintable(listToasts.at(0));
    // One line break after the heading means one device is listed, so the two accepting terminals
    // are not named.
    EXPECT_EQ(1, listToasts.at(0).count(QLatin1Char('\n')));

    const auto pTask = manager()->getTask(nTask);
    ASSERT_TRUE(pTask);
    // One refusal fails the whole task, while each device keeps its own result.
    EXPECT_EQ(Failed, pTask->getReleaseStatus());
    const int aExpected[] = {Success, Failed, Success};
    for (size_t i = 0; i < vecIds.size(); ++i) {
        ReleaseDeviceInfo device;
        ASSERT_TRUE(pTask->findReleaseDevice(vecIds[i], device));
        EXPECT_EQ(aExpected[i], device.nReleaseStatus) << i;
    }

    // The caption document beside the task.
    QFile document(Datacourt::CDatacourt::programFolder() +
                   QStringLiteral("releaseTask/insertCharacter_%1").arg(nTask));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    Datacourt::XMLModuleNameSpace::InsertCharacterCfg saved;
    ASSERT_TRUE(Datacourt::parseTinyXmlDoc(document.readAll().toStdString(), saved));
    // What was written to disk has to read back equal to the caption the page released.
    EXPECT_TRUE(saved == page.captionConfig());
    EXPECT_EQ(2u, saved.InsertMessageList.size());
}

TEST_F(InsertTextReleaseTest, AllTerminalsAcceptingEndTheTaskSucceeded)
{
    const std::vector<int> vecIds = {online("one", 5), online("two", 6)};
    const int nTask = createCaptionTask(vecIds);
    InsertTextReleaseWidget page;
    page.setTaskId(nTask);
    page.setTerminals({vecIds.begin(), vecIds.end()});
    // All rows empty: the caption goes out with no message.
    page.onBtnInsertTextReleaseClicked();
    // No toast, neither for the empty rows nor for a failed terminal.
    EXPECT_TRUE(toasts().isEmpty());
    for (const auto& pTerminal : m_terminals) {
        const uplinqwire::Bytes record = pTerminal->commands().stored(NET_UCMS_CMD_INSERT_CHARACTER);
        ASSERT_EQ(5888u, record.size());
        // The record keeps its full size without messages; only the count at offset 0 tells that
        // there are none.
        EXPECT_EQ(0, int32At(record, 0));
    }
    EXPECT_EQ(Success, manager()->getTask(nTask)->getReleaseStatus());
}

} // namespace Dispatchly
