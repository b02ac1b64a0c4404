// The skin library as a host meets it: its metadata, keys, casts and the
// instance function. Each test unloads what it loaded, so later tests of the
// same process find the library unloaded.
#include "SkinFileList.h"

#include <ovixhub/ISkinPlugin.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QPointer>
#include <gtest/gtest.h>

using VelmoskinTest::SkinFilePaths;
using VelmoskinTest::SkinLibraryPath;

namespace {

class VelmoskinPlugin : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The first listed path stands for the whole set: it resolves only while the library has
        // its resources registered.
        EXPECT_FALSE(QFile::exists(SkinFilePaths().first())) << "the skin library stayed loaded";
    }
};

} // namespace

TEST_F(VelmoskinPlugin, MetaDataIsReadWithoutLoadingTheLibrary)
{
    QPluginLoader loader(SkinLibraryPath());
    const QJsonObject metaData = loader.metaData();
    // Reading the metadata must not run any code of the library, so the loader has to report it as
    // unloaded afterwards.
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_EQ(metaData.value("IID").toString(), QStringLiteral("Velmoskin"));
    EXPECT_EQ(metaData.value("className").toString(), QStringLiteral("CVelmoskin"));
    EXPECT_EQ(metaData.value("MetaData").toObject(),
              (QJsonObject{{QStringLiteral("Interface"), QStringLiteral("com.ISkinPlugin/1.1")}}));
    // moc records the major and minor version of the Qt it builds against.
    EXPECT_EQ(metaData.value("version").toInt() >> 8, QT_VERSION >> 8);
    EXPECT_FALSE(metaData.value("debug").toBool());
}

TEST_F(VelmoskinPlugin, AnswersItsOneKeyAndEveryCastGivesTheSameInterface)
{
    QPluginLoader loader(SkinLibraryPath());
    // Without this the default hint keeps the library mapped, and the check in TearDown() would
    // still find its files.
    loader.setLoadHints(QLibrary::LoadHints()); // unloadable
    QObject* instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();

    void* factory = instance->qt_metacast("org.qt-project.Qt.QFactoryInterface");
    void* skin = instance->qt_metacast(ISkinPlugin_iid);
    ASSERT_NE(skin, nullptr);
    // Both identifiers must lead to the same interface subobject, so plain addresses are compared.
    EXPECT_EQ(factory, skin);
    EXPECT_EQ(instance->qt_metacast("ovixhub::ISkinPlugin"), skin);
    EXPECT_EQ(instance->qt_metacast("Velmoskin::CVelmoskin"), static_cast<void*>(instance));
    EXPECT_EQ(instance->qt_metacast("Velmoskin::Other"), nullptr);
    EXPECT_EQ(instance->qt_metacast(nullptr), nullptr);
    EXPECT_STREQ(instance->metaObject()->className(), "Velmoskin::CVelmoskin");

    // The pointer already addresses the interface part, so this cast needs no offset; starting
    // from instance through void* would miss it.
    auto* plugin = static_cast<ovixhub::ISkinPlugin*>(skin);
    {
        // Its text lives in the library: gone before the library is.
        const QStringList keys = plugin->keys();
        EXPECT_EQ(keys, QStringList{QStringLiteral("Velmoskin")});
        EXPECT_FALSE(keys.contains(QStringLiteral("velmoskin")));
    }
    int anything = 0;
    EXPECT_TRUE(plugin->apply(&anything));
    EXPECT_TRUE(plugin->apply(nullptr));
    // Unloading also deletes the root object, so instance, skin and plugin must not be used after
    // this.
    EXPECT_TRUE(loader.unload());
}

TEST_F(VelmoskinPlugin, InstanceFunctionKeepsOneObjectUntilItIsDeleted)
{
    // The exported function is called directly here, so the instance comes from the library's own
    // bookkeeping and not from a plug-in loader.
    QLibrary library(SkinLibraryPath());
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    using InstanceFunction = QObject* (*)();
    const auto instance = reinterpret_cast<InstanceFunction>(library.resolve("qt_plugin_instance"));
    ASSERT_NE(instance, nullptr);

    // QPointer turns null when its object is deleted, which lets the test see the deletion.
    QPointer<QObject> first = instance();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(instance(), first.data());
    delete first.data();
    EXPECT_TRUE(first.isNull());
    QPointer<QObject> second = instance();
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(instance(), second.data());
    // The object's destructor is code of the library, so it has to run before the library is
    // unloaded.
    delete second.data();
    EXPECT_TRUE(library.unload());
}
