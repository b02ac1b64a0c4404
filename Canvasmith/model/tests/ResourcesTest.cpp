// The capability files and the editor's pictures open in every binary that links the editor's library:
// this test binary and the plug-in module.
#include <QFile>
#include <QLibrary>

#include <gtest/gtest.h>

namespace {

const char* const kFiles[] = {"Program",         "Page", "ProgramDynamicCap", "WinDynamicCap", "TouchWidMatarial",
                              "AudioWidMatarial"};

TEST(ResourcesTest, CapabilityFilesAreAsciiWithTheirRootAndVersion)
{
    for (const char* szName : kFiles) {
        QFile file(QStringLiteral(":/Canvasmith/XML/%1.xml").arg(QLatin1String(szName)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << szName;
        const QByteArray text = file.readAll();
        for (char c : text)
            ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << szName;
        const QByteArray root = "<" + QByteArray(szName) + " version=\"2.0\">";
        EXPECT_TRUE(text.contains(root)) << szName;
        EXPECT_TRUE(text.trimmed().endsWith("</" + QByteArray(szName) + ">")) << szName;
    }
}

TEST(ResourcesTest, PluginModuleCarriesTheResources)
{
    QLibrary module(QStringLiteral(VLM_PROGRAM_FOLDER "libCanvasmith.so"));
    ASSERT_TRUE(module.load()) << qPrintable(module.errorString());
    // The initialisers of the capability files and of the translations; a
    // static library would have dropped them.
    using Init = int (*)();
    for (const char* szSymbol :
         {"_Z37qInitResources_CanvasmithCapabilitiesv", "_Z38qInitResources_Canvasmith_translationsv",
          "_Z31qInitResources_CanvasmithImagesv", "_Z31qInitResources_CanvasmithEditorv"}) {
        const auto init = reinterpret_cast<Init>(module.resolve(szSymbol));
        ASSERT_NE(init, nullptr) << szSymbol;
        EXPECT_EQ(init(), 1) << szSymbol;
    }
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/Canvasmith/XML/WinDynamicCap.xml")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/VLM/Images/ProgramEditor/Clear.svg")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/VLM/Qss/Canvasmith/Canvasmith.qss")));
    module.unload();
}

} // namespace
