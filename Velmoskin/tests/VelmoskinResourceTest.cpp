// The skin's resource trees: every listed file opens while the library is
// loaded and nothing does after it is unloaded; sizes the program relies on;
// the style sheets as Qt reads them.
#include "SkinFileList.h"

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QLibrary>
#include <QMovie>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

using VelmoskinTest::SkinFilePaths;
using VelmoskinTest::SkinLibraryPath;

namespace {

// Walks the tree recursively and returns full paths in the form SkinFilePaths() uses, so the two
// can be compared directly. The set is empty when nothing is registered.
QSet<QString> registeredFiles()
{
    QSet<QString> files;
    QDirIterator it(QStringLiteral(":/Velmo"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(it.next());
    return files;
}

QStringList styleSheetPaths()
{
    return SkinFilePaths().filter(QRegularExpression(QStringLiteral("\\.qss$")));
}

// Style-sheet warnings Qt writes while a widget is polished.
QStringList g_warnings;
// Keeps messages of every type but debug, informational ones included. While it is installed they
// are collected here and not printed.
void collectWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg)
        g_warnings << message;
}

// A loader that really unloads the library (Qt's plug-in loader keeps
// libraries mapped unless told otherwise).
void allowUnload(QPluginLoader& loader)
{
    loader.setLoadHints(QLibrary::LoadHints());
}

class VelmoskinLoaded : public ::testing::Test
{
protected:
    void SetUp() override
    {
        allowUnload(m_loader);
        // A fatal failure here skips the test body, so the tests can rely on a loaded library.
        ASSERT_TRUE(m_loader.load()) << m_loader.errorString().toStdString();
    }
    // Destroying a QPluginLoader does not unload its library, so it is done explicitly; later
    // tests expect the resources to be gone.
    void TearDown() override { m_loader.unload(); }
    QPluginLoader m_loader{SkinLibraryPath()};
};

} // namespace

TEST(VelmoskinResources, ListedFilesExistOnlyWhileTheLibraryIsLoaded)
{
    const QStringList paths = SkinFilePaths();
    ASSERT_EQ(paths.size(), 638);
    // The set drops repeated paths, so an equal size proves that the list has no duplicates.
    // Without this, the set comparison below could hide one.
    ASSERT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), 638);
    // Holds only if earlier tests in the process have unloaded the library.
    EXPECT_FALSE(QFile::exists(paths.first()));

    QPluginLoader loader(SkinLibraryPath());
    allowUnload(loader);
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    // Comparing sets ignores the order but fails both for a listed file that is absent and for a
    // registered file that is not listed.
    EXPECT_EQ(registeredFiles(), QSet<QString>(paths.begin(), paths.end()));
    for (const QString& path : paths) {
        if (path.endsWith(QLatin1String(".png"))) {
            QImageReader reader(path);
            EXPECT_EQ(reader.format(), QByteArray("png")) << path.toStdString();
            // Decodes the whole picture, where the format test alone would not show damaged pixel
            // data.
            EXPECT_FALSE(reader.read().isNull()) << path.toStdString() << ": " << reader.errorString().toStdString();
        } else if (path.endsWith(QLatin1String(".gif"))) {
            QMovie movie(path);
            EXPECT_EQ(movie.format(), QByteArray("gif"));
            EXPECT_TRUE(movie.isValid());
            // More than one frame means that the picture really is animated.
            EXPECT_GT(movie.frameCount(), 1);
        } else {
            // Whatever is neither PNG nor GIF must be a style sheet, so a new kind of file in the
            // list fails here until it gets a branch of its own.
            EXPECT_TRUE(path.endsWith(QLatin1String(".qss"))) << path.toStdString();
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        }
    }

    // The readers, movies and files above ended with their loop pass, so none still uses resource
    // data when the library goes.
    ASSERT_TRUE(loader.unload());
    EXPECT_TRUE(registeredFiles().isEmpty());
    for (const QString& path : paths)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

TEST_F(VelmoskinLoaded, PicturesTheProgramOpensHaveTheirSizes)
{
    const QString login = QStringLiteral(":/Velmo/Login/Images/Login/");
    const QString device = QStringLiteral(":/Velmo/DeviceManagement/Images/DeviceManagement/");
    const QString main = QStringLiteral(":/Velmo/MainFrame/Images/MainFrame/");
    const struct
    {
        QString path;
        QSize size;
    } cases[] = {
        {login + "Info.png", {16, 16}},        {login + "up.png", {16, 16}},
        {login + "next.png", {16, 16}},        {login + "login_nor.png", {220, 36}},
        {login + "login_hov.png", {220, 36}},  {login + "login_sel.png", {220, 36}},
        {login + "loading_nor.png", {290, 4}}, {login + "loading.png", {290, 4}},
        {login + "Loading.gif", {44, 44}},     {login + "left.png", {541, 500}},
        {device + "Grey.png", {70, 4}},        {device + "Red.png", {70, 4}},
        {device + "Yellow.png", {70, 4}},      {device + "Green.png", {70, 4}},
        {main + "unfold.png", {24, 24}},       {main + "online.png", {14, 14}},
        {main + "offline.png", {14, 14}},      {main + "relogin.png", {16, 14}},
    };
    // A file that cannot be read gives an invalid size, which equals none of the expected ones, so
    // a missing picture fails here too.
    for (const auto& c : cases)
        EXPECT_EQ(QImageReader(c.path).size(), c.size) << c.path.toStdString();
}

TEST_F(VelmoskinLoaded, TwoTreesShareTheImagesFolder)
{
    EXPECT_TRUE(QDir(QStringLiteral(":/Velmo/Images/Program/")).exists());
    EXPECT_TRUE(QDir(QStringLiteral(":/Velmo/Images/ScheduleManagement/")).exists());
    // The exact list also fails on a third folder. QDir sorts by name by default, which puts
    // Program before ScheduleManagement.
    EXPECT_EQ(QDir(QStringLiteral(":/Velmo/Images")).entryList(QDir::Dirs),
              (QStringList{QStringLiteral("Program"), QStringLiteral("ScheduleManagement")}));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/Velmo/Images/Program/Windows/web_thumbnail.png")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/Velmo/Images/ScheduleManagement/ScheduleItemBg.png")));
}

TEST_F(VelmoskinLoaded, StateVariantsDiffer)
{
    const QString folder = QStringLiteral(":/Velmo/DeviceManagement/Images/DeviceManagement/");
    const QStringList states = {"poweron.png", "poweron_dis.png", "poweron_hov.png", "poweron_sel.png"};
    // Holds the raw bytes of each file. If two states had the same content, the set would end with
    // 3 entries and not 4.
    QSet<QByteArray> pictures;
    for (const QString& state : states) {
        QFile file(folder + state);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        pictures.insert(file.readAll());
    }
    EXPECT_EQ(pictures.size(), states.size());
}

TEST_F(VelmoskinLoaded, StyleSheetsHaveCrlfLinesAndParseWithoutWarnings)
{
    const QStringList sheets = styleSheetPaths();
    ASSERT_EQ(sheets.size(), 8);
    int namespacedSheets = 0;
    for (const QString& path : sheets) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.endsWith("\r\n")) << path.toStdString();
        // Together the two counts rule out a lone LF or CR: "a\r\nb\n" has two LF but one CRLF and
        // fails here, while "a\rb\r\n" has two CR and fails on the next line.
        EXPECT_EQ(text.count('\n'), text.count("\r\n")) << path.toStdString();
        EXPECT_EQ(text.count('\r'), text.count("\r\n")) << path.toStdString();
        // Class names are written with "--" for the namespace separator.
        EXPECT_FALSE(text.contains("::")) << path.toStdString();
        namespacedSheets += text.contains("--") ? 1 : 0;

        // Emptied for each sheet, so that a warning is reported with the path of the sheet that
        // caused it.
        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
        {
            // The inner block destroys the widget while the collecting handler is still installed,
            // so messages from its destruction count as well.
            QWidget widget;
            widget.setStyleSheet(QString::fromUtf8(text));
            // Polishing normally waits until a widget is shown; forcing it applies the sheet
            // without opening a window.
            widget.ensurePolished();
        }
        qInstallMessageHandler(previous);
        EXPECT_TRUE(g_warnings.isEmpty()) << path.toStdString() << ": " << g_warnings.join('\n').toStdString();
    }
    // Only the discovery panel's sheet names no class of a namespace.
    EXPECT_EQ(namespacedSheets, 7);
}
