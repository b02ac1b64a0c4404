// The plug-in as the host loads it from the built libCanvasmith.so: its
// metadata, its one instance and casts, the app-UI object's life and the
// editor frame it hands out, and the translations it installs.
#include "EditorFolderTest.h"

#include <PluginChecks.h>

#include <ovixhub/IAbstractAppUI.h>
#include <ovixhub/IAbstractWidget.h>
#include <ovixhub/IClientAppPluginAPI.h>
#include <ovixhub/IProgramEditorAbstractWidget.h>

#include <QCoreApplication>
#include <QPluginLoader>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace Canvasmith {

namespace {

// The folder macro is joined to the file name as adjacent literals, so it has to be a string
// literal that ends with a path separator.
const QString kPluginFile = QStringLiteral(VLM_PROGRAM_FOLDER "libCanvasmith.so");

TEST(CanvasmithPluginTest, MetadataNamesTheClassAndTheInterfaceWithoutLoading)
{
    expectPluginMetadata(kPluginFile, QStringLiteral("Canvasmith"), QStringLiteral("CCanvasmith"),
                         QStringLiteral(IClientAppPluginAPI_iid));
}

TEST(CanvasmithPluginTest, InstanceIsOneObjectUntilDestroyedAndCastsToTheInterface)
{
    QPluginLoader loader(kPluginFile);
    QObject* pInstance = loader.instance();
    ASSERT_NE(pInstance, nullptr) << qPrintable(loader.errorString());
    // The cast goes by the interface id declared to Qt, not by C++ type information.
    auto* pPlugin = qobject_cast<ovixhub::IClientAppPluginAPI*>(pInstance);
    ASSERT_NE(pPlugin, nullptr);
    // The interface is a base at another address within the same object. Comparing as void
    // pointers keeps the compiler from adjusting them, so the checks below can tell which part
    // each name leads to: the class name and QObject give the object, the interface name and its
    // id give the interface part, and a foreign name gives null.
    EXPECT_NE(static_cast<void*>(pPlugin), static_cast<void*>(pInstance));
    EXPECT_EQ(pInstance->qt_metacast("Canvasmith::CCanvasmith"), static_cast<void*>(pInstance));
    EXPECT_EQ(pInstance->qt_metacast("ovixhub::IClientAppPluginAPI"), static_cast<void*>(pPlugin));
    EXPECT_EQ(pInstance->qt_metacast(IClientAppPluginAPI_iid), static_cast<void*>(pPlugin));
    EXPECT_EQ(pInstance->qt_metacast("QObject"), static_cast<void*>(pInstance));
    EXPECT_EQ(pInstance->qt_metacast("Timeweave::CTimeweave"), nullptr);
    EXPECT_EQ(pPlugin->pluginName(), "Canvasmith");

    // The instance is deleted before the unload, because its destructor is code of the library.
    delete pInstance;
    EXPECT_TRUE(loader.unload()) << qPrintable(loader.errorString());
    expectOneInstanceUntilDeleted(kPluginFile);
}

// The app-UI object and the frame need the data library's stores.
class CanvasmithPluginLifeTest : public EditorFolderTest
{
protected:
    void SetUp() override
    {
        EditorFolderTest::SetUp();
        m_pInstance = m_loader.instance();
        ASSERT_NE(m_pInstance, nullptr) << qPrintable(m_loader.errorString());
        m_pPlugin = qobject_cast<ovixhub::IClientAppPluginAPI*>(m_pInstance);
        ASSERT_NE(m_pPlugin, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when the plug-in pointer may still
        // be null. The order runs from the inside out: the app-UI object, the instance, the
        // library, and last the stores they use.
        if (m_pPlugin)
            m_pPlugin->destroyAppUI();
        delete m_pInstance;
        m_loader.unload();
        EditorFolderTest::TearDown();
    }

    QPluginLoader m_loader{kPluginFile};
    QObject* m_pInstance = nullptr;
    ovixhub::IClientAppPluginAPI* m_pPlugin = nullptr;
};

TEST_F(CanvasmithPluginLifeTest, TheAppUIObjectLivesFromCreateToDestroyAndNeverDeletesTheFrame)
{
    // Asking for the app-UI object does not create one.
    EXPECT_EQ(m_pPlugin->getAppUI(), nullptr);
    m_pPlugin->destroyAppUI(); // nothing held: harmless
    ASSERT_TRUE(m_pPlugin->init());
    ovixhub::IAbstractAppUI* pUI = m_pPlugin->createAppUI();
    ASSERT_NE(pUI, nullptr);
    EXPECT_EQ(m_pPlugin->getAppUI(), pUI);
    EXPECT_TRUE(pUI->isOperable());

    ovixhub::IAbstractWidget* pWidget = pUI->abstractWidget();
    ASSERT_NE(pWidget, nullptr);
    EXPECT_EQ(pWidget->name(), QStringLiteral("ProgramEditor"));
    EXPECT_EQ(pWidget->title(), QStringLiteral("Program Editor"));
    EXPECT_TRUE(pWidget->icon().isNull());
    ASSERT_NE(dynamic_cast<ovixhub::IProgramEditorAbstractWidget*>(pWidget), nullptr);
    // QPointer becomes null when the widget is deleted, so it can tell later whether destroyAppUI
    // left the frame alive.
    QPointer<QWidget> frame(pWidget->widget());
    ASSERT_FALSE(frame.isNull());
    // The frame comes without a parent, so until a host adopts it whoever took it has to delete
    // it, as this test does below.
    EXPECT_EQ(frame->parentWidget(), nullptr);
    EXPECT_STREQ(frame->metaObject()->className(), "Canvasmith::CProgramEditorMainWidget");

    m_pPlugin->destroyAppUI();
    // The second call finds nothing left to destroy and must change nothing.
    m_pPlugin->destroyAppUI();
    EXPECT_EQ(m_pPlugin->getAppUI(), nullptr);
    ASSERT_FALSE(frame.isNull()) << "the frame belongs to the host's widget tree";
    frame->show();
    EXPECT_TRUE(frame->isVisible());
    delete frame.data();

    // Once the frame is gone the app-UI object hands out nothing.
    pUI = m_pPlugin->createAppUI();
    ASSERT_NE(pUI->abstractWidget(), nullptr);
    // The widget is deleted from outside, as a host's widget tree would do it, and the app-UI
    // object must not keep a stale pointer to it.
    delete pUI->abstractWidget()->widget();
    EXPECT_EQ(pUI->abstractWidget(), nullptr);
    m_pPlugin->uninit();
}

TEST_F(CanvasmithPluginLifeTest, InitInstallsTheEditorsEnglishWordingBeforeTheFrameIsBuilt)
{
    // QCoreApplication::translate returns the key itself when no installed translator knows it, so
    // getting the key back before init shows that the wording comes from init.
    const auto translate = [](const char* pszContext, const char* pszKey) {
        return QCoreApplication::translate(pszContext, pszKey);
    };
    EXPECT_EQ(translate("Canvasmith::CProgramEditorMainWidget", "FailedToGetProgramTemplate"),
              QStringLiteral("FailedToGetProgramTemplate"));
    ASSERT_TRUE(m_pPlugin->init());
    EXPECT_EQ(translate("Canvasmith::CProgramEditorMainWidget", "FailedToGetProgramTemplate"),
              QStringLiteral("The page template could not be loaded: "));
    // A key from the "QObject" context shows that the wording is not limited to the frame's own
    // class.
    EXPECT_EQ(translate("QObject", "RemainingNumberOfAccOOXjnpgm"), QStringLiteral("Remaining places"));
}

} // namespace

} // namespace Canvasmith
