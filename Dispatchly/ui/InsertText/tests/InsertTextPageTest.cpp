// The caption page offscreen, driven through its buttons, keys and boxes.
#include "ui/InsertText/CMarqueeScene.h"
#include "ui/InsertText/CPlainTextEdit.h"
#include "ui/InsertText/CTextEditWidget.h"
#include "ui/InsertText/CTextInfoScene.h"
#include "CaptionFixture.h"
#include "ui/InsertText/InsertTextReleaseWidget.h"

#include <ZoneGuard.h>
#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CRangeDateTimeEdit.h>
#include <Loomkit/CTableWidget.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QHeaderView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace Dispatchly {

namespace {

// Holds one shown page per test and finds its widgets by object name, so a widget renamed in the
// page breaks these tests at run time and not at compile time.
class InsertTextPageTest : public CaptionFixture
{
protected:
    void SetUp() override
    {
        CaptionFixture::SetUp();
        m_pPage = std::make_unique<InsertTextReleaseWidget>();
        // The helpers send mouse events to positions inside the widgets, and some tests ask
        // isVisible(), so the page needs a size and has to be shown before a test body runs.
        m_pPage->resize(1366, 700);
        m_pPage->show();
    }

    void TearDown() override
    {
        // The page is destroyed before the base fixture takes down what it set up for it.
        m_pPage.reset();
        CaptionFixture::TearDown();
    }

    // ASSERT macros need a function that returns void, so a wrong name is recorded with EXPECT,
    // together with the name, and null is returned.
    template<class T>
    T* child(const char* szName) const
    {
        T* pChild = m_pPage->findChild<T*>(QString::fromLatin1(szName));
        EXPECT_TRUE(pChild) << szName;
        return pChild;
    }

    // Columns as the tests use them: 0 holds the check box, 1 the row number, 2 a CTextEditWidget
    // and 3 a CRangeDateTimeEdit. Columns 0 and 1 are read through item(), 2 and 3 through
    // cellWidget().
    Loomkit::CTableWidget* table() const { return child<Loomkit::CTableWidget>("m_pTableWidgetTextList"); }
    void click(const char* szName) const { QTest::mouseClick(child<QAbstractButton>(szName), Qt::LeftButton); }

    // Types into a row's text field.
    void type(int nRow, const QString& strText) const
    {
        // ASSERT leaves only this helper; the calling test runs on with the failure recorded.
        auto* pCell = qobject_cast<CTextEditWidget*>(table()->cellWidget(nRow, 2));
        ASSERT_TRUE(pCell);
        pCell->editor()->setFocus();
        typeText(pCell->editor(), strText);
    }

    // Toggles a row's check box with the space key, as the operator does.
    void toggleRow(int nRow) const
    {
        table()->setFocus();
        // The space key acts on the current cell, so the row's check box cell has to be made
        // current first.
        table()->setCurrentCell(nRow, 0);
        QTest::keyClick(table()->viewport(), Qt::Key_Space);
    }

    // Sets a spin box by typing its value.
    static void enter(QSpinBox* pSpin, int nValue)
    {
        pSpin->setFocus();
        // With the old value selected, the typed digits replace it instead of being added to it.
        // Enter then commits the value, also in a box that does not report each keystroke.
        pSpin->selectAll();
        QTest::keyClicks(pSpin, QString::number(nValue));
        QTest::keyClick(pSpin, Qt::Key_Enter);
    }

    void clickHeaderCheckBox() const
    {
        // Aims 10 px to the right of the left edge of section 0, at half the header's height.
        // sectionViewportPosition() already allows for horizontal scrolling.
        QHeaderView* pHeader = table()->horizontalHeader();
        QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(pHeader->sectionViewportPosition(0) + 10, pHeader->height() / 2));
    }

    QStringList numbers() const
    {
        // Reads the numbers as shown, from top to bottom, so that one list comparison proves both
        // the row count and the renumbering.
        QStringList list;
        for (int nRow = 0; nRow < table()->rowCount(); ++nRow)
            list << table()->item(nRow, 1)->text();
        return list;
    }

    std::unique_ptr<InsertTextReleaseWidget> m_pPage;
};

} // namespace

TEST_F(InsertTextPageTest, StartsWithOneCheckedRowAndTheStartSettings)
{
    ASSERT_EQ(1, table()->rowCount());
    EXPECT_EQ(Qt::Checked, table()->item(0, 0)->checkState());
    EXPECT_TRUE(child<QRadioButton>("m_pRadioBtnTop")->isChecked());
    // currentData() gives the value behind the entry, so the check does not depend on the text
    // shown or its language.
    EXPECT_EQ(100, child<QComboBox>("m_pComboBoxFontSize")->currentData().toInt());
    EXPECT_EQ(49, child<QSpinBox>("backgroundTransparencySpinBox")->value());
    EXPECT_EQ(3, child<QComboBox>("m_pComboBoxScrollDirection")->currentData().toInt());
    EXPECT_EQ(5, child<QComboBox>("m_pComboBoxRollingSpeed")->currentData().toInt());
    // Hidden as long as a preset position such as top is chosen; the custom radio button brings it
    // up.
    EXPECT_FALSE(child<QWidget>("customParamFrame")->isVisible());
    // Delete follows the header check box, which starts unchecked.
    EXPECT_FALSE(child<QAbstractButton>("toolButtonDeleteText")->isEnabled());
    const auto* pPlayTime = qobject_cast<Loomkit::CRangeDateTimeEdit*>(table()->cellWidget(0, 3));
    ASSERT_TRUE(pPlayTime);
    EXPECT_EQ(QDateTime(QDate::currentDate(), QTime(0, 0, 0)), pPlayTime->GetBeginDateTime());
    EXPECT_EQ(QDateTime(QDate::currentDate(), QTime(23, 59, 59)), pPlayTime->GetEndDateTime());
}

TEST_F(InsertTextPageTest, ThePlayTimeColumnShowsBothDateTimesWhole)
{
    click("toolButtonAddText");
    // The layout reacts to the new row through posted events. Without handling them here, the
    // widths read below could still be the old ones.
    QApplication::processEvents();
    for (int nRow = 0; nRow < table()->rowCount(); ++nRow) {
        auto* pPlayTime = qobject_cast<Loomkit::CRangeDateTimeEdit*>(table()->cellWidget(nRow, 3));
        ASSERT_TRUE(pPlayTime);
        EXPECT_GE(table()->columnWidth(3), pPlayTime->sizeHint().width()) << nRow;
        // Each edge's field holds its whole "yyyy-MM-dd HH:mm:ss" text.
        for (QDateTimeEdit* pEdge : {static_cast<QDateTimeEdit*>(pPlayTime->GetBeginEdit()),
                                     static_cast<QDateTimeEdit*>(pPlayTime->GetEndEdit())}) {
            EXPECT_GE(pEdge->width(), pEdge->sizeHint().width()) << nRow << " " << qPrintable(pEdge->text());
        }
    }
}

TEST_F(InsertTextPageTest, ThePlayTimeColumnEndsInsideTheTableAtTheScreenSizes)
{
    click("toolButtonAddText");
    // The same page goes through all three sizes, so a column that grew at 1920 has to shrink
    // again at 1366.
    for (const QSize size : {QSize(1920, 1080), QSize(1366, 768), QSize(1366, 700)}) {
        m_pPage->resize(size);
        QApplication::processEvents();
        // The right edge of the play time column in viewport coordinates. If it is no larger than
        // the viewport's width, the column is visible without scrolling sideways.
        const int nEnd = table()->columnViewportPosition(3) + table()->columnWidth(3);
        EXPECT_LE(nEnd, table()->viewport()->width()) << size.width() << "x" << size.height();
        // The play time column must not win its room by squeezing the text column below 200 px.
        EXPECT_GE(table()->columnWidth(2), 200) << size.width() << "x" << size.height();
        // Both date-times of every row are drawn inside the viewport.
        for (int nRow = 0; nRow < table()->rowCount(); ++nRow) {
            auto* pPlayTime = qobject_cast<Loomkit::CRangeDateTimeEdit*>(table()->cellWidget(nRow, 3));
            ASSERT_TRUE(pPlayTime);
            const QWidget* pEnd = pPlayTime->GetEndEdit();
            // The point just past the right edge of the end field, converted to the viewport's
            // coordinates because the field sits inside a cell widget.
            const QPoint atRight = pEnd->mapTo(table()->viewport(), QPoint(pEnd->width(), 0));
            EXPECT_LE(atRight.x(), table()->viewport()->width()) << size.width() << "x" << size.height();
        }
    }
}

TEST_F(InsertTextPageTest, ASixthAddShowsTheLimit)
{
    // The page starts with one row, so four clicks give five rows, and the fifth click is the one
    // refused.
    for (int i = 0; i < 4; ++i)
        click("toolButtonAddText");
    ASSERT_EQ(5, table()->rowCount());
    EXPECT_EQ(QStringList({"1", "2", "3", "4", "5"}), numbers());
    // The row added last is unchecked, unlike the row the page starts with.
    EXPECT_EQ(Qt::Unchecked, table()->item(4, 0)->checkState());
    EXPECT_TRUE(toasts().isEmpty());
    click("toolButtonAddText");
    EXPECT_EQ(5, table()->rowCount());
    EXPECT_EQ(QStringList({"maximum number of inserted text is 5"}), toasts());
}

// Four rows r1 to r4 are all checked through the header, then some are unchecked. With rows 0 and
// 2 unchecked, r2 and r4 are the ones to go: answer 0 keeps all four, answer 1 leaves r1 and r3,
// now numbered 1 and 2. With nothing unchecked, answer 1 empties the table.
TEST_F(InsertTextPageTest, DeleteAsksFirstThenRemovesTheCheckedRowsAndRenumbers)
{
    const struct
    {
        int nAnswer;
        QList<int> listUnchecked; // rows unchecked after the header checked them all
        QStringList listTextsLeft;
    } cases[] = {
        {0, {0, 2}, {"r1", "r2", "r3", "r4"}},
        {1, {0, 2}, {"r1", "r3"}},
        {1, {}, {}},
    };
    for (const auto& c : cases) {
        // A new page for each case, so that neither rows nor the header box's state carry over
        // from the case before.
        m_pPage = std::make_unique<InsertTextReleaseWidget>();
        m_pPage->show();
        for (int i = 0; i < 3; ++i)
            click("toolButtonAddText");
        for (int nRow = 0; nRow < 4; ++nRow)
            type(nRow, QStringLiteral("r%1").arg(nRow + 1));
        EXPECT_FALSE(child<QAbstractButton>("toolButtonDeleteText")->isEnabled());
        clickHeaderCheckBox();
        ASSERT_TRUE(child<QAbstractButton>("toolButtonDeleteText")->isEnabled());
        for (int nRow : c.listUnchecked)
            toggleRow(nRow);

        // Cleared for each case, so that questions() holds this case's question alone. The answer
        // has to be set before the click that asks.
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setNextAnswer(c.nAnswer);
        click("toolButtonDeleteText");
        EXPECT_EQ(QStringList({"Information\nAre you sure you want to delete selected Text?"}),
                  Loomkit::CTestSeams::Instance()->questions());
        QStringList listTexts;
        QStringList listNumbers;
        for (int nRow = 0; nRow < table()->rowCount(); ++nRow) {
            listTexts << qobject_cast<CTextEditWidget*>(table()->cellWidget(nRow, 2))->editor()->toPlainText();
            // The expected numbers run from 1 without gaps, however many rows are left.
            listNumbers << QString::number(nRow + 1);
        }
        EXPECT_EQ(c.listTextsLeft, listTexts) << "answer " << c.nAnswer;
        EXPECT_EQ(listNumbers, numbers());
    }
}

// Row 0 starts checked while the header box does not. The first click therefore leaves the row
// checked and only enables delete; the second one unchecks the row and disables delete again.
TEST_F(InsertTextPageTest, TheHeaderCheckBoxEnablesDelete)
{
    auto* pDelete = child<QAbstractButton>("toolButtonDeleteText");
    EXPECT_FALSE(pDelete->isEnabled());
    clickHeaderCheckBox();
    EXPECT_TRUE(pDelete->isEnabled());
    EXPECT_EQ(Qt::Checked, table()->item(0, 0)->checkState());
    clickHeaderCheckBox();
    EXPECT_FALSE(pDelete->isEnabled());
    EXPECT_EQ(Qt::Unchecked, table()->item(0, 0)->checkState());
}

// The expected alpha is (100 - transparency) * 255 / 100, cut to a whole number. 49 gives 51 * 255
// / 100 = 130.05, so 130; 50 gives 127.5, so 127, which shows that the value is cut and not
// rounded.
TEST_F(InsertTextPageTest, TransparencyGivesTheBackgroundAlpha)
{
    const int nTask = createCaptionTask({});
    m_pPage->setTaskId(nTask);
    const struct
    {
        int nTransparency;
        int nAlpha;
    } cases[] = {{49, 130}, {100, 0}, {0, 255}, {50, 127}};
    for (const auto& c : cases) {
        enter(child<QSpinBox>("backgroundTransparencySpinBox"), c.nTransparency);
        // Makes sure the box took the typed value, so that a wrong alpha below cannot come from
        // the typing.
        ASSERT_EQ(c.nTransparency, child<QSpinBox>("backgroundTransparencySpinBox")->value());
        click("pushButtonRelease");
        EXPECT_EQ(c.nAlpha, m_pPage->captionConfig().InsertCharacter.backTransparent) << c.nTransparency;
        // The preview has to show the same alpha that goes out with the caption.
        EXPECT_EQ(c.nAlpha, m_pPage->previewScene()->captionLine()->palette().window().color().alpha())
            << c.nTransparency;
    }
}

TEST_F(InsertTextPageTest, AnOfflineFirstTerminalGivesTheRangesOf1920By1080)
{
    const auto pDevice = screens()->createDevice("offline", param("offline", "127.0.0.9"));
    ASSERT_TRUE(pDevice);
    // The terminal is created but not brought online here, so the page falls back to 1920 x 1080,
    // and the ranges of the coordinate boxes follow from that size.
    m_pPage->setTerminals({static_cast<ovixhub::ID>(pDevice->getID())});
    EXPECT_EQ(QSize(1920, 1080), m_pPage->terminalSize());
    EXPECT_EQ(1920, child<QSpinBox>("m_pSpinBoxPosX")->maximum());
    EXPECT_EQ(1080, child<QSpinBox>("m_pSpinBoxPosY")->maximum());
    EXPECT_EQ(QStringLiteral("X Coordinate Range: 0 to 1920."), child<QSpinBox>("m_pSpinBoxPosX")->toolTip());
    EXPECT_EQ(QStringLiteral("Valid Height Range: 100 to 1080."), child<QSpinBox>("m_pSpinBoxPosH")->toolTip());
    EXPECT_EQ(100, child<QSpinBox>("m_pSpinBoxPosW")->value());
    // A landscape terminal: the preview keeps the landscape picture.
    EXPECT_FALSE(m_pPage->previewScene()->isPortrait());
}

// The first half drives the width below the minimum of 100 and expects a refusal. The second half
// corrects the rectangle on the same page and expects the release to go through.
TEST_F(InsertTextPageTest, ACustomXNearTheRightEdgeCutsTheWidthAndTheReleaseIsRefused)
{
    const int nTask = createCaptionTask({});
    m_pPage->setTaskId(nTask);
    m_pPage->setTerminals({12345}); // not registered: 1920 x 1080
    QSignalSpy returned(m_pPage.get(), &InsertTextReleaseWidget::signalReturnClicked);
    click("m_pRadioBtnCustom");
    EXPECT_TRUE(child<QWidget>("customParamFrame")->isVisible());
    EXPECT_TRUE(child<QWidget>("measureLabelFrame")->isVisible());
    // The largest width is the terminal's width minus X: 1920 - 1870 = 50. The width of 100 no
    // longer fits and is cut to 50.
    enter(child<QSpinBox>("m_pSpinBoxPosX"), 1920 - 50);
    EXPECT_EQ(50, child<QSpinBox>("m_pSpinBoxPosW")->value());
    EXPECT_EQ(50, child<QSpinBox>("m_pSpinBoxPosW")->maximum());
    // The lower bound in the text stays at 100 even when the maximum falls below it, hence "100 to
    // 50".
    EXPECT_EQ(QStringLiteral("Valid Width Range: 100 to 50."), child<QSpinBox>("m_pSpinBoxPosW")->toolTip());
    type(0, QStringLiteral("edge"));
    click("pushButtonRelease");
    EXPECT_EQ(QStringList({"The width and height of the coordinate must not be less than 100"}), toasts());
    EXPECT_EQ(0, returned.count());

    // Wide enough again: released, with the rectangle.
    enter(child<QSpinBox>("m_pSpinBoxPosX"), 300);
    // X has to be lowered before the width is typed: at X = 300 the maximum grows from 50 to 1920
    // - 300 = 1620, and only then does the box accept 800.
    enter(child<QSpinBox>("m_pSpinBoxPosW"), 800);
    enter(child<QSpinBox>("m_pSpinBoxPosY"), 40);
    enter(child<QSpinBox>("m_pSpinBoxPosH"), 200);
    click("pushButtonRelease");
    // The refused release sent no signal, so the count is 1 and not 2.
    ASSERT_EQ(1, returned.count());
    const auto& caption = m_pPage->captionConfig().InsertCharacter;
    EXPECT_EQ("selfDefine", caption.positionType);
    EXPECT_EQ(300, caption.positionX);
    EXPECT_EQ(40, caption.positionY);
    EXPECT_EQ(800, caption.width);
    EXPECT_EQ(200, caption.height);
}

TEST_F(InsertTextPageTest, ARowWhoseStartEqualsItsEndStopsTheReleaseWithItsNumber)
{
    const int nTask = createCaptionTask({});
    m_pPage->setTaskId(nTask);
    QWidget parent;
    m_pPage->setParent(&parent);
    QSignalSpy returned(m_pPage.get(), &InsertTextReleaseWidget::signalReturnClicked);
    click("toolButtonAddText");
    type(0, QStringLiteral("fine"));
    type(1, QStringLiteral("equal"));
    auto* pPlayTime = qobject_cast<Loomkit::CRangeDateTimeEdit*>(table()->cellWidget(1, 3));
    const QDateTime dtAt(QDate::currentDate(), QTime(12, 0, 0));
    // Only the second row gets an empty time span; the first keeps its default range and must not
    // be blamed.
    pPlayTime->SetDateTimeRange(dtAt, dtAt);
    click("pushButtonRelease");
    // The message names the row by its shown number, so row index 1 is reported as 2.
    EXPECT_EQ(QStringList({"The 2 text message end time is equal to the start time."}), toasts());
    EXPECT_EQ(0, returned.count());
    // A refused release leaves the task as it was, so the operator can correct the row and release
    // again.
    EXPECT_EQ(Releasing, manager()->getTask(nTask)->getReleaseStatus());
    // The parent is a local that deletes its children at the end of the test. Without taking the
    // page out first, m_pPage would delete it a second time.
    m_pPage->setParent(nullptr);
}

// A message's id is its row index plus 1, and empty rows are skipped without closing the gap:
// "one", "", "three" gives ids 1 and 3, not 1 and 2.
TEST_F(InsertTextPageTest, FilledRowsGiveMessagesWithTheirRowNumbers)
{
    const int nTask = createCaptionTask({});
    m_pPage->setTaskId(nTask);
    const struct
    {
        QStringList listTexts; // one per row
        std::vector<int> vecIds;
    } cases[] = {
        {{"one", "", "three"}, {1, 3}},
        {{"", "", ""}, {}},
        {{"", "two", "", "four", "five"}, {2, 4, 5}},
    };
    for (const auto& c : cases) {
        // The loop below relies on reset() leaving one row, which is why it adds rows from the
        // second text on.
        m_pPage->reset();
        for (int i = 1; i < c.listTexts.size(); ++i)
            click("toolButtonAddText");
        for (int nRow = 0; nRow < c.listTexts.size(); ++nRow)
            type(nRow, c.listTexts.at(nRow));
        click("pushButtonRelease");
        std::vector<int> vecIds;
        for (const auto& message : m_pPage->captionConfig().InsertMessageList) {
            vecIds.push_back(message.id);
            // The id leads back to its row, which proves that text and number still belong
            // together after the skipping.
            EXPECT_EQ(c.listTexts.at(message.id - 1).toStdString(), message.text);
            // 15 characters of date and time, such as 20261224T180000, and 3 of zone offset.
            EXPECT_EQ(18u, message.startTime.size());
            EXPECT_EQ("+08", message.startTime.substr(15));
        }
        EXPECT_EQ(c.vecIds, vecIds);
    }
}

TEST_F(InsertTextPageTest, PlayTimesAreSentAsUtcPlus8WhateverTheLocalZone)
{
    const int nTask = createCaptionTask({});
    m_pPage->setTaskId(nTask);
    // With the local zone at UTC, the entered 10:00 becomes 18:00 at +08, and 20:30:15 becomes
    // 04:30:15 on the next day. The zone is set before the times are made, as QDateTime takes them
    // as local times.
    const ZoneGuard zone("UTC0");
    type(0, QStringLiteral("zone"));
    auto* pPlayTime = qobject_cast<Loomkit::CRangeDateTimeEdit*>(table()->cellWidget(0, 3));
    pPlayTime->SetDateTimeRange(QDateTime(QDate(2026, 12, 24), QTime(10, 0, 0)),
                                QDateTime(QDate(2026, 12, 24), QTime(20, 30, 15)));
    click("pushButtonRelease");
    ASSERT_EQ(1u, m_pPage->captionConfig().InsertMessageList.size());
    EXPECT_EQ("20261224T180000+08", m_pPage->captionConfig().InsertMessageList[0].startTime);
    EXPECT_EQ("20261225T043015+08", m_pPage->captionConfig().InsertMessageList[0].endTime);
}

// The two ways off the page differ by the value sent: ReleaseManageFrame deletes the task whose id
// arrives and takes -1 as a finished release.
TEST_F(InsertTextPageTest, ExitSendsTheTaskIdAndAFinishedReleaseSendsMinusOne)
{
    const int nTask = createCaptionTask({});
    m_pPage->setTaskId(nTask);
    QSignalSpy returned(m_pPage.get(), &InsertTextReleaseWidget::signalReturnClicked);
    click("pushButtonExit");
    ASSERT_EQ(1, returned.count());
    EXPECT_EQ(nTask, returned.at(0).at(0).toInt());
    type(0, QStringLiteral("bye"));
    click("pushButtonRelease");
    ASSERT_EQ(2, returned.count());
    EXPECT_EQ(-1, returned.at(1).at(0).toInt());
    // No terminals: nothing failed, the task succeeded.
    EXPECT_EQ(Success, manager()->getTask(nTask)->getReleaseStatus());
}

TEST_F(InsertTextPageTest, PreviewShowsTheFirstCheckedRowWhileItsDialogIsOpen)
{
    m_pPage->setTerminals({12345});
    click("toolButtonAddText");
    type(0, QStringLiteral("first"));
    type(1, QStringLiteral("second"));
    toggleRow(0); // none checked now: the preview checks and shows row 0
    ASSERT_EQ(Qt::Unchecked, table()->item(0, 0)->checkState());
    CTextInfoScene* pScene = m_pPage->previewScene();
    // Set at the end of the queued checks. Without it, a preview that never opened would go
    // unnoticed.
    bool bSeen = false;
    // The click on preview returns only after the dialog has closed, so the checks are queued
    // beforehand and run in the dialog's event loop. reject() ends that loop and lets the click
    // return.
    QTimer::singleShot(0, m_pPage.get(), [&]() {
        auto* pDialog = m_pPage->findChild<QDialog*>(QStringLiteral("insertTextPreviewDialog"));
        ASSERT_TRUE(pDialog);
        EXPECT_TRUE(pDialog->isVisible());
        EXPECT_TRUE(pScene->isVisible());
        EXPECT_TRUE(pScene->captionLine()->timer()->isActive());
        EXPECT_EQ(100, pScene->captionLine()->timer()->interval());
        EXPECT_EQ(QStringLiteral("first"), pScene->text());
        // Left scrolling starts at the line's right edge (to within one step).
        const CMarqueeScene* pLine = pScene->captionLine();
        EXPECT_LE(pLine->textRect().x(), pLine->width());
        EXPECT_GT(pLine->textRect().x(), pLine->width() - pLine->speed());
        bSeen = true;
        pDialog->reject();
    });
    click("pushButtonPreview");
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(Qt::Checked, table()->item(0, 0)->checkState());
    // Closing the dialog has to stop the scrolling and hide the scene, or the timer would go on
    // running behind the page.
    EXPECT_FALSE(pScene->captionLine()->timer()->isActive());
    EXPECT_FALSE(pScene->isVisible());
}

// Each setting is changed by one key step from its start value and is expected in the preview at
// once, without a release.
TEST_F(InsertTextPageTest, SettingsReachThePreview)
{
    m_pPage->setTerminals({12345});
    CTextInfoScene* pScene = m_pPage->previewScene();
    ASSERT_TRUE(pScene);
    auto* pSpeed = child<QComboBox>("m_pComboBoxRollingSpeed");
    pSpeed->setFocus();
    QTest::keyClick(pSpeed, Qt::Key_Down);
    EXPECT_EQ(6, pScene->captionLine()->speed());
    auto* pDirection = child<QComboBox>("m_pComboBoxScrollDirection");
    pDirection->setFocus();
    // The entry above the starting one holds 1, while the start value is 3: the values do not
    // follow the order of the entries.
    QTest::keyClick(pDirection, Qt::Key_Up);
    EXPECT_EQ(1, pScene->captionLine()->direction());
    auto* pFont = child<QComboBox>("m_pComboBoxFontSize");
    pFont->setFocus();
    QTest::keyClick(pFont, Qt::Key_Down);
    // The font size goes from 100 to 101 and is scaled from the terminal's 1080 lines to the
    // preview's height, then cut: a content height of 540 gives 50.5, so 50.
    EXPECT_EQ(static_cast<int>(101.0 * pScene->contentHeight() / 1080), pScene->captionLine()->fontSize());
}

} // namespace Dispatchly
