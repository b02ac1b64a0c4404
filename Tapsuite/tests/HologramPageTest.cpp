// The whole hologram page: the device list and the update page together.
#include "ui/DeviceSelect/CMultiPageTableView.h"
#include "ui/DeviceSelect/CPageTagProxyModel.h"
#include "plugin/CTapsuiteManageFrame.h"
#include "ui/ContentUpdate/ContentTreeWidget.h"
#include "ui/ContentUpdate/ContentUpdateFrame.h"
#include "ui/DeviceSelect/DeviceSelectFrame.h"
#include "ui/DeviceSelect/DeviceSelectTableView.h"
#include "ContentFiles.h"
#include "HologramDeviceFixture.h"

#include <CheckBoxClick.h>
#include <CHologramUpdate.h>
#include <CTerminal.h>

#include <Loomkit/CPathComboBox.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CTreeView.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace Tapsuite;

namespace {

constexpr const char* kPageKey = "page-test-key";

// Drives the real page through mouse clicks against simulated terminals. A test adds devices,
// ticks one in the list, works through the buttons and then reads back what the widgets show. The
// helpers find widgets by object name, so renaming one in the UI breaks the lookup here at run
// time, not at compile time.
class HologramPage : public HologramDeviceFixture
{
protected:
    HologramPage() : HologramDeviceFixture(kPageKey, 80) { }

    void SetUp() override
    {
        HologramDeviceFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the page would be built on a half-made fixture.
        if (HasFatalFailure())
            return;
        m_pPage = std::make_unique<CTapsuiteManageFrame>();
        // Staged files go below the fixture's own folder, which keeps them apart from any real
        // staging folder.
        m_pPage->contentUpdatePage()->setStagingFolder(folder() + QStringLiteral("/releaseContent"));
        m_pPage->resize(1366, 700);
        m_pPage->show();
    }
    void TearDown() override
    {
        // The page goes first, while what the base fixture set up is still there. After an early
        // return from SetUp the pointer is null and the reset does nothing.
        m_pPage.reset();
        HologramDeviceFixture::TearDown();
    }

    termsim::CTerminal& addDevice(const std::string& strName, const char* szContent)
    {
        return addHologramDevice(
            strName, szContent, [&](termsim::CTerminal& terminal, const termsim::HologramContent& content) {
                // The name becomes part of a path, as in "device-Hall", so each device needs a
                // distinct name that is valid in a file name.
                termsim::acceptHologramUpdates(terminal, content, folder().toStdString() + "/device-" + strName, true);
            });
    }

    template<class T>
    T* child(const char* szName)
    {
        T* pChild = m_pPage->findChild<T*>(QLatin1String(szName));
        // ASSERT_NE needs a void function, so a missing widget is recorded as a failure and null
        // is still returned.
        EXPECT_NE(pChild, nullptr) << szName;
        return pChild;
    }
    void click(const char* szButton) { QTest::mouseClick(child<QPushButton>(szButton), Qt::LeftButton); }

    // A click on the device's row of the list.
    void tickDevice(const QString& strName)
    {
        CMultiPageTableView* pList = m_pPage->deviceSelectPage()->deviceTable();
        pList->DoPaging(); // rows of devices added after the page was made
        CPageTagProxyModel* pPage = pList->pageProxy();
        // The search begins at the first row and compares column 2, stopping at the first exact
        // match.
        const QModelIndexList found = pPage->match(pPage->index(0, 2), Qt::DisplayRole, strName, 1, Qt::MatchExactly);
        // A failure here leaves only this helper; the test itself runs on.
        ASSERT_EQ(1, found.size()) << strName.toStdString();
        DeviceSelectTableView* pTable = pList->tableView();
        // Item views take mouse input on their viewport, and visualRect gives coordinates relative
        // to it.
        QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pTable->visualRect(found.front()).center());
    }
    // A click on the check box of a top row of a content tree.
    static void tickSeries(ContentTreeWidget* pTree, const QString& strSeries)
    {
        Loomkit::CTreeView* pView = pTree->treeView();
        // Without MatchRecursive only top rows are compared, so a product of the same name is not
        // found.
        const QModelIndexList found =
            pView->model()->match(pView->model()->index(0, 0), Qt::DisplayRole, strSeries, 1, Qt::MatchExactly);
        ASSERT_EQ(1, found.size()) << strSeries.toStdString();
        ASSERT_TRUE(vlmtest::clickCheckBox(pView, found.front()));
    }
    // The series the list's content panel shows.
    QStringList panelSeries()
    {
        QStringList series;
        QAbstractItemModel* pModel = m_pPage->deviceSelectPage()->contentTree()->treeView()->model();
        // Names come in row order, so comparisons with this list also check the sorting.
        for (int nRow = 0; nRow < pModel->rowCount(); ++nRow)
            series << pModel->index(nRow, 0).data().toString();
        return series;
    }

    std::unique_ptr<CTapsuiteManageFrame> m_pPage;
};

} // namespace

TEST_F(HologramPage, BackFromAnUpdateTheContentPanelShowsTheDeviceAsUpdated)
{
    addDevice("Hall", "series 1 Spring\nproduct 1 Vase\npicture title.png\n");
    tickDevice(QStringLiteral("Hall"));
    ASSERT_EQ(panelSeries(), (QStringList{"Spring"}));

    click("m_pBtnUpdate");
    ASSERT_EQ(m_pPage->stack()->currentIndex(), 1);
    click("m_addPBtn");
    const QString strContent = folder() + QStringLiteral("/content");
    // The folders below the picked one give the names: Autumn becomes the series and Leaf the
    // product.
    ASSERT_TRUE(writeContentFile(strContent + QStringLiteral("/Autumn/Leaf/title.png")));
    // Must be set before the click on the combo box, which takes this path as the chosen folder.
    Loomkit::CTestSeams::Instance()->setNextFileName(strContent);
    QTest::mouseClick(child<Loomkit::CPathComboBox>("m_fileSelectComboBox"), Qt::LeftButton);
    tickSeries(child<ContentTreeWidget>("m_fileContentFileWidget"), QStringLiteral("Autumn"));
    click("m_addToDevicePBtn");
    click("m_finishPBtn");
    click("m_updatePBtn");
    // Compares the whole list, so an extra toast from an earlier step fails too.
    ASSERT_EQ(Loomkit::CTestSeams::Instance()->toasts(), (QStringList{"Hall: content updated."}));

    click("m_backPBtn");
    EXPECT_EQ(m_pPage->stack()->currentIndex(), 0);
    EXPECT_TRUE(m_pPage->deviceSelectPage()->isPanelShown());
    // The device is not ticked again, so the panel must have picked up Autumn by itself on the way
    // back.
    EXPECT_EQ(panelSeries(), (QStringList{"Autumn", "Spring"}));
}
