// What the device page's actions tell and touch, through the operator's
// input: the question before Reboot or Delete Device names the terminals it
// will reach, and the row's action icons (modify, details) only look: they
// leave the ticks as they were.
#include "DevicePageDriver.h"

#include "ui/DeviceConfig/CDeviceConfigDialog.h"
#include "ui/Thumbnail/CMultiPageThumbnailFrame.h"
#include "ui/Thumbnail/CThumbnailItem.h"
#include "ui/Thumbnail/CThumbnailScene.h"

#include <Loomkit/CMoreRightPixmapDelegate.h>
#include <Loomkit/CWarningDlg.h>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <string>
#include <vector>

using namespace Fleetdeck;

namespace {

class DevicePageActionsTest : public DevicePageDriver
{
protected:
    // Clicks a toolbar or panel button and answers its question with the
    // question's own button; the question's text, empty when none was asked.
    std::string answerQuestionOf(const char* szButton, bool bConfirm)
    {
        std::string strText;
        seams()->setNextDialogHandler([&](QDialog* pDialog) {
            auto* pQuestion = qobject_cast<Loomkit::CWarningDlg*>(pDialog);
            ASSERT_TRUE(pQuestion);
            strText = pQuestion->GetText().toStdString();
            QTest::mouseClick(bConfirm ? pQuestion->GetConfirmBtn() : pQuestion->GetCancelBtn(), Qt::LeftButton);
        });
        click(szButton);
        return strText;
    }
    // Clicks an action icon of a row of the current page.
    void clickIcon(int iRow, Loomkit::CItemDataRole eRole)
    {
        const QModelIndex cell = table()->model()->index(iRow, CDeviceManageFrameModel::ColumnOperation);
        auto* pDelegate = qobject_cast<Loomkit::CMoreRightPixmapDelegate*>(table()->itemDelegate());
        ASSERT_TRUE(pDelegate);
        const QRect icon = pDelegate->GetPixmapRect(table()->visualRect(cell), cell, eRole);
        ASSERT_FALSE(icon.isEmpty()) << iRow;
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
    }
    void expectSelectionShowsTheTicks()
    {
        for (int iRow = 0; iRow < table()->model()->rowCount(); ++iRow) {
            EXPECT_EQ(table()->selectionModel()->isRowSelected(iRow, QModelIndex()),
                      ticked(table()->model()->index(iRow, 0)))
                << "row " << iRow;
        }
    }
};

const std::string kOperateQuestion = "Are you sure you want to operator selected device?";
const std::string kDeleteQuestion = "Are you sure you want to delete selected device?";

std::string reachText(int nAll, int nHere, int nElsewhere)
{
    return "Terminals to act on: " + std::to_string(nAll) + " (" + std::to_string(nHere) + " on this page, " +
        std::to_string(nElsewhere) + " on other pages).";
}

// What the operation panel says under its title.
std::string panelText(int nAll, int nNotInView, int nHidden = 0)
{
    std::string strText = "Values go to: " + std::to_string(nAll) + (nAll == 1 ? " terminal (" : " terminals (") +
        std::to_string(nNotInView) + " not in view).";
    if (nHidden > 0)
        strText += "\nHidden by the search, not sent to: " + std::to_string(nHidden) + ".";
    return strText;
}

std::string hiddenText(int nHidden)
{
    return "Ticked terminals hidden by the search, not acted on: " + std::to_string(nHidden) + ".";
}

} // namespace

// Ticks on two pages and one that the search hides: the question says how
// many terminals the action reaches, how many of them are on other pages
// and how many ticked ones the search leaves alone. Cancel sends nothing
// and deletes nothing; OK reaches exactly the terminals counted.
TEST_F(DevicePageActionsTest, TheQuestionBeforeAnActionCountsTheTerminalsItReaches)
{
    for (int nHost = 2; nHost <= 7; ++nHost)
        addOnline("ONL-" + std::to_string(nHost), nHost);
    for (int i = 1; i <= 18; ++i)
        offline(QStringLiteral("OFF-%1").arg(i, 2, 10, QLatin1Char('0')).toStdString(), "127.0.3." + std::to_string(i));
    const int idHidden = offline("ZZ hidden", "127.0.3.99");
    show();
    // By name: 18 "OFF-" rows and ONL-2, ONL-3 on page 1; ONL-4 to ONL-7 and "ZZ hidden" on page 2.
    sortBy(CDeviceManageFrameModel::ColumnName);
    const std::vector<int>& onl = m_vecOnline; // ONL-2 .. ONL-7
    clickBoxOf(onl[0]);
    clickBoxOf(onl[1]);
    goToPage(2);
    clickBoxOf(onl[3]);
    clickBoxOf(idHidden);
    search(QStringLiteral("-"));
    goToPage(2);
    ASSERT_GE(rowOf(onl[3]), 0);
    ASSERT_EQ(shownTicked().size(), 3u);
    const int nDevices = screens()->deviceCount(Datacourt::DeviceCategory::AllDevice);
    const std::string strOperate = kOperateQuestion + "\n\n" + reachText(3, 1, 2) + "\n" + hiddenText(1);
    const std::string strDelete = kDeleteQuestion + "\n\n" + reachText(3, 1, 2) + "\n" + hiddenText(1);

    struct Case
    {
        const char* szButton;
        bool bConfirm;
        std::string strQuestion;
        std::vector<int> reached;
    };
    const Case cases[] = {
        {"toolButtonReboot", false, strOperate, {}},
        {"toolButtonDelete", false, strDelete, {}},
        {"toolButtonReboot", true, strOperate, sorted({onl[0], onl[1], onl[3]})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szButton) + (c.bConfirm ? ", OK" : ", Cancel"));
        ASSERT_TRUE(enabled(c.szButton));
        const std::vector<size_t> before = controlsReceived();
        EXPECT_EQ(answerQuestionOf(c.szButton, c.bConfirm), c.strQuestion);
        EXPECT_EQ(reachedSince(before), c.reached);
        EXPECT_EQ(screens()->deviceCount(Datacourt::DeviceCategory::AllDevice), nDevices);
    }

    // Without the search, on page 1: the hidden tick counts again; on the
    // wall the page is the wall's.
    clearSearch();
    click(pagerButton("buttonHome"));
    EXPECT_EQ(answerQuestionOf("toolButtonDelete", false), kDeleteQuestion + "\n\n" + reachText(4, 2, 2));
    switchView();
    auto* pWall = child<CMultiPageThumbnailFrame>("deviceListFrame");
    int nOnWall = 0;
    for (CThumbnailItem* pTile : pWall->scene()->thumbnailItems()) {
        const std::vector<int> ticks = shownTicked();
        nOnWall += int(std::count(ticks.begin(), ticks.end(), int(pTile->info().idDevice)));
    }
    EXPECT_EQ(answerQuestionOf("toolButtonDelete", false),
              kDeleteQuestion + "\n\n" + reachText(4, nOnWall, 4 - nOnWall));
    EXPECT_EQ(screens()->deviceCount(Datacourt::DeviceCategory::AllDevice), nDevices);
}

// The operation panel shows under its title whom its values go to, counted
// as the questions count, before anything is sent: a terminal
// ticked through a search stays ticked on page 2 when the search is cleared
// and a row of page 1 is clicked, and a typed volume goes to both, as the
// panel said. The count follows the page shown, the search and the wall.
TEST_F(DevicePageActionsTest, ThePanelShowsWhomItsValuesGoTo)
{
    const int idNear = addOnline("AAA near", 2);
    const int idFar = addOnline("ZZZ far", 3);
    for (int i = 1; i <= 20; ++i)
        offline(QStringLiteral("MID-%1").arg(i, 2, 10, QLatin1Char('0')).toStdString(), "127.0.3." + std::to_string(i));
    show();
    sortBy(CDeviceManageFrameModel::ColumnName);
    auto* pReach = child<QLabel>("labelReach");
    auto* pHidden = child<QLabel>("labelReachHidden");
    const auto shown = [&] {
        if (!pReach->isVisible())
            return std::string("(hidden)");
        return pReach->text().toStdString() + (pHidden->isVisible() ? "\n" + pHidden->text().toStdString() : "");
    };
    EXPECT_EQ(shown(), panelText(0, 0));

    search(QStringLiteral("ZZZ"));
    clickBoxOf(idFar);
    EXPECT_EQ(shown(), panelText(1, 0));
    clearSearch();
    ASSERT_LT(rowOf(idFar), 0) << "ZZZ far is on page 2";
    EXPECT_EQ(shown(), panelText(1, 1));
    clickCell(rowOf(idNear), CDeviceManageFrameModel::ColumnName);
    EXPECT_EQ(shown(), panelText(2, 1));

    auto* pVolume = child<QSpinBox>("spinBoxValue");
    QTest::mouseClick(pVolume->findChild<QLineEdit*>(), Qt::LeftButton);
    pVolume->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("35"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(volumesSent(0), std::vector<int>{35});
    EXPECT_EQ(volumesSent(1), std::vector<int>{35});

    click(pagerButton("buttonNext"));
    EXPECT_EQ(shown(), panelText(2, 1));
    search(QStringLiteral("AAA"));
    EXPECT_EQ(shown(), panelText(1, 0, 1));
    clearSearch();
    click(pagerButton("buttonHome"));
    switchView();
    auto* pWall = child<CMultiPageThumbnailFrame>("deviceListFrame");
    int nOnWall = 0;
    for (CThumbnailItem* pTile : pWall->scene()->thumbnailItems())
        nOnWall += int(pTile->info().idDevice) == idNear || int(pTile->info().idDevice) == idFar;
    EXPECT_EQ(shown(), panelText(2, 2 - nOnWall));
}

// On the wall the panel's reach line counts the wall page shown, however
// the page changed (its pager, the tiles per page, a search, a terminal
// leaving), and says what the Delete question asked on that page says.
TEST_F(DevicePageActionsTest, OnTheWallTheReachLineCountsThePageShown)
{
    std::vector<int> ids;
    for (int i = 1; i <= 30; ++i)
        ids.push_back(offline(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')).toStdString(),
                              "127.0.3." + std::to_string(i)));
    show();
    sortBy(CDeviceManageFrameModel::ColumnName);
    // T01 and T02: both on the wall's first page, of 12 tiles.
    clickBoxOf(ids[0]);
    clickBoxOf(ids[1]);
    switchView();
    auto* pWall = child<CMultiPageThumbnailFrame>("deviceListFrame");
    auto* pReach = child<QLabel>("labelReach");
    const auto onWall = [&] {
        int nShown = 0;
        for (CThumbnailItem* pTile : pWall->scene()->thumbnailItems())
            nShown += int(pTile->info().idDevice) == ids[0] || int(pTile->info().idDevice) == ids[1];
        return nShown;
    };
    const auto clickWall = [&](const char* szButton) { click(pWall->findChild<QWidget*>(szButton)); };
    const auto perPage = [&](int iIndex) {
        auto* pBox = pWall->findChild<QComboBox*>(QStringLiteral("pPageCmbBox"));
        pBox->setFocus();
        while (pBox->currentIndex() < iIndex)
            QTest::keyClick(pBox, Qt::Key_Down);
        while (pBox->currentIndex() > iIndex)
            QTest::keyClick(pBox, Qt::Key_Up);
    };
    struct Step
    {
        const char* szMove;
        std::function<void()> fnMove;
        int nInView; // of the two ticked terminals
    };
    const Step steps[] = {
        {"the wall shown", [] {}, 2},
        {"Next", [&] { clickWall("pNextBtn"); }, 0},
        {"Last", [&] { clickWall("pLastPageBtn"); }, 0},
        {"Home", [&] { clickWall("pHomePageBtn"); }, 2},
        {"Next again", [&] { clickWall("pNextBtn"); }, 0},
        {"Previous", [&] { clickWall("pPreviousBtn"); }, 2},
        {"Last again", [&] { clickWall("pLastPageBtn"); }, 0},
        {"48 tiles per page", [&] { perPage(2); }, 2},
        {"12 tiles per page, Next",
         [&] {
             perPage(0);
             clickWall("pNextBtn");
         },
         0},
        {"a search leaving one page, T01 to T09", [&] { search(QStringLiteral("T0")); }, 2},
        {"the search cleared, Last",
         [&] {
             clearSearch();
             clickWall("pLastPageBtn");
         },
         0},
        {"terminals leaving until one page is left",
         [&] {
             for (int i = 29; i >= 12; --i)
                 ASSERT_TRUE(screens()->deleteDevice(ids[size_t(i)]));
             settle();
             ASSERT_TRUE(vlmtest::waitUntil([&] { return pWall->totalPages() == 1; }));
         },
         2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.szMove);
        step.fnMove();
        ASSERT_EQ(onWall(), step.nInView) << "the wall shows another page than the step expects";
        const int nNotInView = 2 - step.nInView;
        EXPECT_EQ(pReach->text().toStdString(), panelText(2, nNotInView));
        EXPECT_EQ(answerQuestionOf("toolButtonDelete", false),
                  kDeleteQuestion + "\n\n" + reachText(2, step.nInView, nNotInView));
    }
}

// A click on a row's modify or details icon is no row click: the ticks on
// both pages stay, and the page's selection still shows them.
TEST_F(DevicePageActionsTest, ARowsActionIconsLeaveTheTicks)
{
    std::vector<int> ids;
    for (int i = 1; i <= 24; ++i)
        ids.push_back(offline(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')).toStdString(),
                              "127.0.3." + std::to_string(i)));
    show();
    clickBox(1);
    clickBox(3);
    click(pagerButton("buttonNext"));
    clickBox(0);
    click(pagerButton("buttonHome"));
    const std::vector<int> ticks = sorted(shownTicked());
    ASSERT_EQ(ticks.size(), 3u);

    auto* pDialog = m_pPage->findChild<CDeviceConfigDialog*>();
    ASSERT_TRUE(pDialog);
    struct Case
    {
        const char* szIcon;
        Loomkit::CItemDataRole eRole;
        int iRow;
    };
    const Case cases[] = {
        {"modify, unticked row", Loomkit::ItemEditRole, 2},
        {"modify, ticked row", Loomkit::ItemEditRole, 3},
        {"details, unticked row", Loomkit::ItemPreviewRole, 5},
        {"details, ticked row", Loomkit::ItemPreviewRole, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szIcon);
        clickIcon(c.iRow, c.eRole);
        if (c.eRole == Loomkit::ItemEditRole) {
            // The modify dialog opens for that row; closed again for the next click.
            ASSERT_TRUE(vlmtest::waitUntil([&] { return pDialog->isVisible(); }));
            pDialog->onHideFrame();
            ASSERT_TRUE(vlmtest::waitUntil([&] { return !pDialog->isVisible(); }));
        }
        EXPECT_EQ(sorted(shownTicked()), ticks);
        expectSelectionShowsTheTicks();
    }
}

// The modify dialog of a row stays open while terminals register and leave:
// its Save changes the terminal it was opened for, and when that one left,
// nothing else and the operator is told.
TEST_F(DevicePageActionsTest, TheModifyDialogSavesTheTerminalItWasOpenedFor)
{
    struct Case
    {
        const char* szWhat;
        bool bOpenedLeaves;
    };
    const Case cases[] = {{"others come and go", false}, {"it leaves", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::vector<int> ids;
        for (int i = 1; i <= 4; ++i)
            ids.push_back(offline("T" + std::to_string(i), "127.0.3." + std::to_string(i)));
        show();
        const int idOpened = ids[2];
        ASSERT_GE(rowOf(idOpened), 0);
        clickIcon(rowOf(idOpened), Loomkit::ItemEditRole);
        auto* pDialog = m_pPage->findChild<CDeviceConfigDialog*>();
        ASSERT_TRUE(vlmtest::waitUntil([&] { return pDialog->isVisible(); }));
        auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("lineEditDeviceName"));
        ASSERT_TRUE(pName);
        pName->clear();
        QTest::keyClicks(pName, QStringLiteral("Renamed"));
        // Meanwhile terminals leave and register (the list is built anew).
        ASSERT_TRUE(screens()->deleteDevice(ids[0]));
        ids.push_back(offline("T0", "127.0.3.9"));
        if (c.bOpenedLeaves) {
            ASSERT_TRUE(screens()->deleteDevice(idOpened));
        }
        QApplication::processEvents();
        seams()->clear();
        click(pDialog->findChild<QWidget*>(QStringLiteral("pushButtonConfirm")));
        ASSERT_TRUE(vlmtest::waitUntil([&] { return !seams()->toasts().isEmpty(); }))
            << "the operator was told nothing";
        for (int id : ids) {
            const auto pDevice = screens()->findDeviceByID(id);
            if (!pDevice)
                continue;
            EXPECT_EQ(pDevice->getName() == "Renamed", id == idOpened) << id;
        }
        if (c.bOpenedLeaves) {
            EXPECT_TRUE(seams()->toasts().first().startsWith(QStringLiteral("Modify Device failed.")))
                << seams()->toasts().first().toStdString();
        } else {
            EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Modify Success.")});
        }
        for (int id : ids)
            if (screens()->findDeviceByID(id))
                screens()->deleteDevice(id);
        settle();
    }
}

// A search that hides the ticked row brings the panel's line "Hidden by the
// search, not sent to: 1.", and clearing it takes the line away: no control
// of the panel moves under the pointer, to the pixel.
TEST_F(DevicePageActionsTest, TheHiddenLineMovesNoControlOfThePanel)
{
    const int idNear = addOnline("AAA near", 2);
    addOnline("ZZZ far", 3);
    show();
    clickBoxOf(idNear);
    auto* pPanel = child("deviceOptFrame");
    const auto hiddenLineShown = [&] {
        for (QLabel* pLabel : pPanel->findChildren<QLabel*>()) {
            if (pLabel->isVisible() && pLabel->text().contains(QStringLiteral("Hidden by the search, not sent to: 1.")))
                return true;
        }
        return false;
    };
    const auto places = [&] {
        QApplication::processEvents();
        std::vector<std::string> controls;
        for (QWidget* pControl : pPanel->findChildren<QWidget*>()) {
            const bool bControl = qobject_cast<QAbstractButton*>(pControl) ||
                qobject_cast<QAbstractSlider*>(pControl) || qobject_cast<QAbstractSpinBox*>(pControl) ||
                qobject_cast<QLineEdit*>(pControl) || qobject_cast<QComboBox*>(pControl);
            if (!bControl || !pControl->isVisible())
                continue;
            const QPoint at = pControl->mapTo(m_pPage, QPoint());
            controls.push_back(pControl->objectName().toStdString() + " at " + std::to_string(at.x()) + "," +
                               std::to_string(at.y()) + " " + std::to_string(pControl->width()) + "x" +
                               std::to_string(pControl->height()));
        }
        return controls;
    };
    const auto before = places();
    ASSERT_GT(before.size(), 10u);
    search(QStringLiteral("ZZZ"));
    ASSERT_TRUE(hiddenLineShown());
    EXPECT_EQ(places(), before) << "the line appeared";
    clearSearch();
    ASSERT_FALSE(hiddenLineShown());
    EXPECT_EQ(places(), before) << "the line went";
}
