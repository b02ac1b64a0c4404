/*
 * Builds the discovery panel for a test, alone or docked in a page, and drives it as a user would,
 * with mouse clicks on widgets found by object name. The helpers read the source model while
 * clicks land on the view, so select() maps rows through the proxy between them. One of the two
 * create functions must run before these helpers, which reach into m_pPanel.
 */
#include "LanprobePanelFixture.h"

#include <Loomkit/CTableView.h>

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QTest>

#include <WaitUntil.h>

using namespace Fleetdeck;

namespace fleetdecktest {

void LanprobePanelFixture::SetUp()
{
    // Tests share the one seams instance, so leftovers of an earlier test are dropped first.
    seams()->clear();
    seams()->setRunWithoutDialogs(true);
}

void LanprobePanelFixture::TearDown()
{
    // The tester watches the panel's model, so it goes before the panel does.
    m_pTester.reset();
    if (m_pPage)
        static_cast<void>(m_pPanel.release()); // a child of the page, which deletes it
    m_pPage.reset();
    m_pPanel.reset();
    seams()->setRunWithoutDialogs(false);
    seams()->clearDefaultAnswer();
    seams()->clear();
}

void LanprobePanelFixture::createPanel()
{
    m_pPanel = std::make_unique<LanprobeFrame>();
    m_pTester = std::make_unique<QAbstractItemModelTester>(m_pPanel->deviceModel(),
                                                           QAbstractItemModelTester::FailureReportingMode::Warning);
    m_pPanel->resize(1300, LanprobeFrame::kCollapsedHeight);
    m_pPanel->show();
    QTest::mouseClick(button("m_pShowBtn"), Qt::LeftButton);
    m_pPanel->resize(1300, m_pPanel->height());
    QApplication::processEvents();
}

void LanprobePanelFixture::createPanelInPage(const QSize& size)
{
    m_pPage = std::make_unique<QWidget>();
    m_pPage->resize(size);
    m_pPanel = std::make_unique<LanprobeFrame>(m_pPage.get());
    m_pTester = std::make_unique<QAbstractItemModelTester>(m_pPanel->deviceModel(),
                                                           QAbstractItemModelTester::FailureReportingMode::Warning);
    LanprobeFrame* pPanel = m_pPanel.get();
    QWidget* pPage = m_pPage.get();
    // Bottom edge to bottom edge: in a page 800 high, a panel 300 high gets y = 500. A change of
    // height needs another call.
    const auto dock = [pPanel, pPage] {
        pPanel->setGeometry(0, pPage->height() - pPanel->height(), pPage->width(), pPanel->height());
    };
    QObject::connect(pPanel, &LanprobeFrame::signalBeExpand, pPage, dock);
    dock();
    m_pPage->show();
    // A failed ASSERT leaves only this function; the calling test goes on with the panel still
    // collapsed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pPage.get()));
    QTest::mouseClick(button("m_pShowBtn"), Qt::LeftButton);
    QApplication::processEvents();
}

QPushButton* LanprobePanelFixture::button(const char* szName) const
{
    return m_pPanel->findChild<QPushButton*>(QLatin1String(szName));
}

QStringList LanprobePanelFixture::enabledButtons() const
{
    QStringList names;
    for (const char* szName : {"m_activeBtn", "m_cmsRegBtn", "m_modifyParaBtn", "m_resetKeyBtn", "m_getRegistState"})
        if (button(szName)->isEnabled())
            names << QLatin1String(szName);
    return names;
}

int LanprobePanelFixture::row(const QString& strSerial) const
{
    QStandardItemModel* pModel = m_pPanel->deviceModel();
    for (int nRow = 0; nRow < pModel->rowCount(); ++nRow)
        if (pModel->item(nRow, 0)->data(LanprobeFrame::RoleSerial).toString() == strSerial)
            return nRow;
    return -1;
}

QString LanprobePanelFixture::cell(const QString& strSerial, int nColumn) const
{
    const int nRow = row(strSerial);
    // An unlisted serial reads the same as an empty cell; row() tells them apart.
    return nRow < 0 ? QString() : m_pPanel->deviceModel()->item(nRow, nColumn)->text();
}

QVariant LanprobePanelFixture::role(const QString& strSerial, int nRole) const
{
    const int nRow = row(strSerial);
    return nRow < 0 ? QVariant() : m_pPanel->deviceModel()->item(nRow, 0)->data(nRole);
}

void LanprobePanelFixture::select(const QStringList& serials)
{
    auto* pView = m_pPanel->findChild<Loomkit::CTableView*>(QStringLiteral("m_DeviceTableView"));
    auto* pProxy = qobject_cast<QSortFilterProxyModel*>(pView->model());
    bool bFirst = true;
    for (const QString& strSerial : serials) {
        const int nRow = row(strSerial);
        ASSERT_GE(nRow, 0) << strSerial.toStdString();
        // row() counts in the source model, but the view shows the proxy's order, where the same
        // number can be another device.
        const QModelIndex index = pProxy->mapFromSource(m_pPanel->deviceModel()->index(nRow, 3));
        // A row scrolled out of sight has its rectangle outside the viewport, where the click
        // would miss it.
        pView->scrollTo(index);
        // The plain first click drops the earlier selection. Ctrl toggles, so a serial given twice
        // would end up unselected.
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, bFirst ? Qt::NoModifier : Qt::ControlModifier,
                          pView->visualRect(index).center());
        bFirst = false;
    }
}

void LanprobePanelFixture::clickRow(const QString& strSerial)
{
    select({strSerial});
}

void LanprobePanelFixture::applyEvents()
{
    // Delivers the User events already posted to the panel at once; its other event types stay
    // queued.
    QCoreApplication::sendPostedEvents(m_pPanel.get(), QEvent::User);
    // Many records take more than one turn of the event loop.
    ASSERT_TRUE(vlmtest::waitUntil([this] { return !m_pPanel->isApplyingRecords(); }));
}

} // namespace fleetdecktest
