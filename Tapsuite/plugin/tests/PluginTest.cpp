/*
 * Drives the plug-in object as a host would: init, create an adapter, ask it for its widget and
 * page data, then destroy it. The fixture takes the page widgets into m_pages, because deleting an
 * adapter leaves its page alive. One test reads the metadata of the built library; the others work
 * on a plug-in object made in the test program. The device choice is made by emitting its signal,
 * so no device has to be registered.
 */
#include "plugin/CTapsuiteManageFrame.h"
#include "plugin/CTapsuiteManagePlugin.h"
#include "ui/ContentUpdate/ContentUpdateFrame.h"
#include "ui/DeviceSelect/DeviceSelectFrame.h"

#include <DeviceTestSupport.h>
#include <PluginChecks.h>

#include <Loomkit/CTestSeams.h>
#include <ovixhub/IAbstractManagerUI.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Tapsuite;

namespace {

TEST(TapsuitePlugin, MetadataNamesTheInterfaceWithoutLoading)
{
    expectPluginMetadata(QStringLiteral(VLM_TAPSUITE_PLUGIN), QStringLiteral("Tapsuite"),
                         QStringLiteral("CTapsuiteManagePlugin"), QStringLiteral(IClientManagerPluginAPI_iid));
}

// The plug-in object and its page over the registry of this test.
class TapsuitePage : public DeviceRegistryFixture
{
protected:
    void SetUp() override
    {
        DeviceRegistryFixture::SetUp();
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    }
    void TearDown() override
    {
        // Adapters go before the pages they point to, and the pages before the registry that the
        // base fixture takes down.
        m_plugin.destroyManagerUI();
        m_pages.clear();
        Loomkit::CTestSeams::Instance()->clear();
        DeviceRegistryFixture::TearDown();
    }

    // The host owns the page widget; the test does it here.
    CTapsuiteManageFrame* keep(ovixhub::IAbstractManagerUI* pUi)
    {
        // Nothing checks this cast at run time; it holds because newManagerUI wraps a
        // CTapsuiteManageFrame. Call keep once per adapter: a second call would put the same page
        // under two owners and delete it twice.
        auto* pFrame = static_cast<CTapsuiteManageFrame*>(pUi->widget());
        m_pages.emplace_back(pFrame);
        return pFrame;
    }

    CTapsuiteManagePlugin m_plugin;
    std::vector<std::unique_ptr<QWidget>> m_pages;
};

TEST_F(TapsuitePage, PluginHandsOutOnePageObject)
{
    EXPECT_EQ(m_plugin.pluginName(), "Tapsuite");
    EXPECT_TRUE(m_plugin.init());
    EXPECT_EQ(m_plugin.getManagerUI(), nullptr);
    EXPECT_TRUE(m_plugin.deleteManagerUI(nullptr));

    ovixhub::IAbstractManagerUI* pFirst = m_plugin.createManagerUI();
    ASSERT_NE(pFirst, nullptr);
    keep(pFirst);
    EXPECT_EQ(m_plugin.getManagerUI(), pFirst);
    // A second page object replaces (and deletes) the first adapter, not its page.
    ovixhub::IAbstractManagerUI* pSecond = m_plugin.createManagerUI();
    keep(pSecond);
    EXPECT_EQ(m_plugin.getManagerUI(), pSecond);
    // Reads the first page after its adapter is gone; had the adapter deleted the page, this would
    // touch freed memory.
    EXPECT_NE(m_pages.front()->objectName(), QString());

    ovixhub::IAbstractManagerUI* pExtra = m_plugin.newManagerUI();
    keep(pExtra);
    EXPECT_NE(pExtra, m_plugin.getManagerUI());
    EXPECT_TRUE(m_plugin.deleteManagerUI(pExtra));
    EXPECT_EQ(m_pages.back()->objectName(), QStringLiteral("CTapsuiteManageFrame"));
    m_plugin.uninit();
}

TEST_F(TapsuitePage, InitGivesThePageKeyItsEnglishWording)
{
    // Built before init, so tr finds no translation and gives back its own key.
    EXPECT_EQ(CTapsuiteManageFrame().windowTitle(), QStringLiteral("CTapsuiteManageFrame"));
    ASSERT_TRUE(m_plugin.init());
    EXPECT_EQ(keep(m_plugin.createManagerUI())->windowTitle(), QStringLiteral("Holographic Material Management"));
}

TEST_F(TapsuitePage, PageAnswersTheHost)
{
    ovixhub::IAbstractManagerUI* pUi = m_plugin.createManagerUI();
    CTapsuiteManageFrame* pFrame = keep(pUi);
    EXPECT_EQ(pUi->pageId(), 8);
    EXPECT_EQ(pUi->title(), QStringLiteral("Holographic Material Management"));
    EXPECT_FALSE(pUi->icon().isNull());
    EXPECT_EQ(pUi->handleCommand(1, 2), 0);
    pUi->showDetail(3);
    // A button name from the style sheet, so the check fails if the resource was not found or not
    // applied.
    EXPECT_TRUE(pFrame->styleSheet().contains(QStringLiteral("m_backPBtn")));
    EXPECT_EQ(pFrame->stack()->count(), 2);
    EXPECT_EQ(pFrame->stack()->widget(0)->objectName(), QStringLiteral("page_deviceTable"));
    EXPECT_EQ(pFrame->stack()->widget(1)->objectName(), QStringLiteral("page_updateContent"));
}

TEST_F(TapsuitePage, UpdatePageStaysAcrossTabSwitches)
{
    ovixhub::IAbstractManagerUI* pUi = m_plugin.createManagerUI();
    CTapsuiteManageFrame* pFrame = keep(pUi);
    pFrame->show();
    ASSERT_EQ(pFrame->stack()->currentIndex(), 0);
    // The stack has switched when the update page gets the ids.
    int nIndexSeen = -1;
    // Connected after the frame's own two connections, so it runs last and sees the index they
    // left; -1 would mean it never ran.
    QObject::connect(pFrame->deviceSelectPage(), &DeviceSelectFrame::signalGoToContentUpdateFrame, pFrame,
                     [&nIndexSeen, pFrame](QVector<ID>&) { nIndexSeen = pFrame->stack()->currentIndex(); });
    // A named vector, because the signal takes a non-const reference, which cannot bind to a
    // temporary.
    QVector<ID> ids{41, 42};
    emit pFrame->deviceSelectPage()->signalGoToContentUpdateFrame(ids);
    EXPECT_EQ(nIndexSeen, 1);
    EXPECT_EQ(pFrame->contentUpdatePage()->deviceIds(), ids);

    pUi->resetPage(); // the host switched tabs and back
    EXPECT_EQ(pUi->widget(), pFrame);
    EXPECT_EQ(pFrame->stack()->currentIndex(), 1);

    QTest::mouseClick(pFrame->contentUpdatePage()->findChild<QPushButton*>(QStringLiteral("m_backPBtn")),
                      Qt::LeftButton);
    EXPECT_EQ(pFrame->stack()->currentIndex(), 0);
}

} // namespace
