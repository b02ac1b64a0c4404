#pragma once
// The device page driven as an operator drives it: check boxes, row clicks,
// the header box, the search box and its clear button, the pager, header
// clicks to sort, the wall button and the operation panel's Reboot. What it
// reads is what the page shows: the ticks of the rows the search leaves (the
// rows every page of the table shows), the toolbar and the commands that
// reached the simulated terminals.
#include "ui/DeviceManage/DeviceManageFrame.h"
#include "model/CDeviceManageFrameModel.h"
#include "model/DeviceRegistries.h"

#include "ui/tests/DeviceManagePageFixture.h"
#include "tests/TestSeams.h"

#include <CheckBoxClick.h>

#include <Datacourt/CMultiPageTableView.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CTableView.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QAbstractEventDispatcher>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class DevicePageDriver : public DeviceManagePageFixture
{
protected:
    void show()
    {
        m_pPage->show();
        QApplication::setActiveWindow(m_pPage);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPage));
        settle();
    }
    // Lets the page take up the registries' list changes.
    void settle()
    {
        QAbstractItemModel* pAll = static_cast<QAbstractProxyModel*>(listModel())->sourceModel();
        ASSERT_TRUE(vlmtest::waitUntil(
            [&] { return pAll->rowCount() == screens()->deviceCount(Datacourt::DeviceCategory::AllDevice); }));
    }

    // A terminal of the registry that never logged in; its id.
    int offline(const std::string& strName, const std::string& strIp, int nWorkState = 1)
    {
        Datacourt::DeviceParam record = param(strName, strIp);
        record.nWorkState = nWorkState;
        const auto pDevice = screens()->createDevice(strName, record);
        EXPECT_TRUE(pDevice);
        return pDevice ? pDevice->getID() : -1;
    }

    Datacourt::CMultiPageTableView* pagedView() const
    {
        return child<Datacourt::CMultiPageTableView>("listDevicePageTableView");
    }
    Loomkit::CTableView* table() const { return pagedView()->GetTableView(); }
    // The list the pages cut: the rows the search leaves, in the table's order.
    QAbstractItemModel* listModel() const { return pagedView()->GetPageProxyModel()->sourceModel(); }
    bool enabled(const char* szName) const { return child(szName)->isEnabled(); }

    static int idOf(const QModelIndex& index)
    {
        Fleetdeck::DeviceKey key;
        return Fleetdeck::CDeviceManageFrameModel::getDeviceKey(index, key) ? key.iDeviceId : -1;
    }
    static bool ticked(const QModelIndex& index)
    {
        return index.sibling(index.row(), 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    // The terminals shown ticked, over every page, in the table's order.
    std::vector<int> shownTicked() const
    {
        std::vector<int> ids;
        for (int iRow = 0; iRow < listModel()->rowCount(); ++iRow) {
            if (ticked(listModel()->index(iRow, 0)))
                ids.push_back(idOf(listModel()->index(iRow, 0)));
        }
        return ids;
    }
    std::vector<int> sorted(std::vector<int> ids) const
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The first row of the current page that is not ticked, or -1.
    int firstUnticked() const
    {
        for (int iRow = 0; iRow < table()->model()->rowCount(); ++iRow) {
            if (!ticked(table()->model()->index(iRow, 0)))
                return iRow;
        }
        return -1;
    }
    // The current page's row of a terminal, or -1.
    int rowOf(int idDevice) const
    {
        for (int iRow = 0; iRow < table()->model()->rowCount(); ++iRow) {
            if (idOf(table()->model()->index(iRow, 0)) == idDevice)
                return iRow;
        }
        return -1;
    }

    // Clicks the check box of a row of the current page.
    void clickBox(int iRow) { ASSERT_TRUE(vlmtest::clickCheckBox(table(), table()->model()->index(iRow, 0))) << iRow; }
    void clickBoxOf(int idDevice)
    {
        const int iRow = rowOf(idDevice);
        ASSERT_GE(iRow, 0) << idDevice;
        clickBox(iRow);
    }
    // Clicks a cell of a row of the current page.
    void clickCell(int iRow, int iColumn, Qt::KeyboardModifiers eModifiers = Qt::NoModifier)
    {
        const QRect cell = table()->visualRect(table()->model()->index(iRow, iColumn));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, eModifiers, cell.center());
    }
    // The settings read that a click on a row starts a second later, if one
    // waits, comes due now (as in a loop stalled past it); true if it did.
    bool readComesDue()
    {
        for (QTimer* pTimer : m_pPage->findChildren<QTimer*>()) {
            if (!pTimer->isActive() || pTimer->interval() != 1000)
                continue;
            const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(pTimer);
            if (timers.isEmpty())
                return false;
            QTimerEvent due(timers.front().timerId);
            QCoreApplication::sendEvent(pTimer, &due);
            return true;
        }
        return false;
    }
    // The header's select-all box.
    QHeaderView* header() const { return table()->horizontalHeader(); }
    void clickHeaderBox()
    {
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header()->sectionViewportPosition(0) + 16, header()->height() / 2));
    }
    Qt::CheckState headerBox() const
    {
        return Qt::CheckState(table()->model()->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
    }
    void sortBy(int iColumn)
    {
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header()->sectionViewportPosition(iColumn) + header()->sectionSize(iColumn) / 2,
                                 header()->height() / 2));
    }

    Loomkit::CSearchLineEdit* searchBox() const { return child<Loomkit::CSearchLineEdit>("lineEditQueryFliter"); }
    void search(const QString& strText)
    {
        searchBox()->clear();
        QTest::keyClicks(searchBox(), strText);
    }
    // The search box's clear button.
    void clearSearch()
    {
        QToolButton* pClear = searchBox()->GetRightButton();
        ASSERT_TRUE(pClear->isVisible());
        click(pClear);
    }

    QToolButton* pagerButton(const char* szName) const
    {
        return pagedView()->findChild<QToolButton*>(QString::fromLatin1(szName));
    }
    void goToPage(int iPage)
    {
        auto* pEdit = pagedView()->findChild<QLineEdit*>(QStringLiteral("lineEditPage"));
        pEdit->clear();
        QTest::keyClicks(pEdit, QString::number(iPage));
        click(pagerButton("buttonGo"));
    }
    void setRowsPerPage(int iIndex)
    {
        auto* pRows = pagedView()->findChild<QComboBox*>(QStringLiteral("comboBoxPageRows"));
        pRows->setCurrentIndex(iIndex);
    }
    void switchView() { click("toolButtonListShow"); }

    // Reboot from the operation panel, confirmed.
    void reboot()
    {
        seams()->setNextAnswer(1);
        click("toolButtonReboot");
    }
    // How many control commands each online terminal (by host index) received.
    std::vector<size_t> controlsReceived()
    {
        std::vector<size_t> counts;
        for (size_t i = 0; i < m_terminals.size(); ++i) {
            size_t n = 0;
            for (const termsim::SReceived& received : terminal(i).received())
                n += received.strKind == "command" && received.strText == std::to_string(NET_UCMS_CMD_DEVICE_CONTROL);
            counts.push_back(n);
        }
        return counts;
    }
    // The online terminals' ids, by host index.
    std::vector<int> m_vecOnline;
    int addOnline(const std::string& strId, int nHost)
    {
        const int id = online(strId, nHost);
        m_vecOnline.push_back(id);
        return id;
    }
    // The ids of the online terminals that received a control command since `before`, sorted.
    std::vector<int> reachedSince(const std::vector<size_t>& before)
    {
        std::vector<int> reached;
        const std::vector<size_t> after = controlsReceived();
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] > before[i])
                reached.push_back(m_vecOnline[i]);
        }
        std::sort(reached.begin(), reached.end());
        return reached;
    }
    // The ids of the terminals that a Reboot now reaches, sorted.
    std::vector<int> rebootReaches()
    {
        const std::vector<size_t> before = controlsReceived();
        reboot();
        return reachedSince(before);
    }
};
