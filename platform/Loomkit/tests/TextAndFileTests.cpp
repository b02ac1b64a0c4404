// Paths, text conversion, file reading, the XML data set, resources, the
// style and the skin plug-in.
#include <Loomkit/CFile.h>
#include <Loomkit/CGenericDS.h>
#include <Loomkit/LoomkitPath.h>
#include <Loomkit/LoomkitText.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QMovie>
#include <QPluginLoader>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtCore/qfactoryinterface.h>
#include <gtest/gtest.h>

using namespace Loomkit;

namespace {

// Runs the toolkit's text, file and XML helpers on real files in temporary folders, and looks up
// resources and plug-ins the way a program would at run time. WriteFile lays down the input files;
// its ASSERT ends just the helper when a file can't be opened, and the calling test goes on. The
// GenericDSTest fixture writes one small document before a test, which the test then loads,
// changes and reloads, or tries to displace with bad input. The codec is state shared by the whole
// process, so the test that offers another one hands in the locale's codec at its end.
void WriteFile(const QString& strPath, const QByteArray& baText)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(baText);
}

TEST(PathTest, TargetPathIsTheProgramFolderWithOneSeparator)
{
    const QString strPath = GetTargetPath();
    EXPECT_TRUE(strPath.endsWith('/'));
    EXPECT_EQ(strPath, QCoreApplication::applicationDirPath() + '/');
    EXPECT_EQ(GetTargetPathFile("Config.xml"), strPath + "Config.xml");
    // The leading slash is dropped, so a path that begins with one gets no second separator.
    EXPECT_EQ(GetTargetPathFile("/skins/x.so"), strPath + "skins/x.so");
}

TEST(TextTest, ConversionRoundTripsUtf8WhateverCodecWasOffered)
{
    InitGuiTextCodec(QTextCodec::codecForName("ISO-8859-1"));
    // 106 is the registered MIB number of UTF-8: the Latin-1 codec offered above is not taken.
    EXPECT_EQ(GetGuiTextCodec()->mibEnum(), 106);
    const QString strText = QString::fromUtf8("节目 Ä ok");
    const QByteArray baBytes = ConvertFromUnicode(strText);
    EXPECT_EQ(baBytes, strText.toUtf8());
    EXPECT_EQ(ConvertToUnicode(baBytes), strText);
    EXPECT_EQ(ConvertToUnicode(std::string(baBytes.constData())), strText);
    // The cast picks the overload for a C string, which has to accept a null pointer.
    EXPECT_EQ(ConvertToUnicode(static_cast<const char*>(nullptr)), QString());
    QTextCodec* pUtf16 = QTextCodec::codecForName("UTF-16LE");
    // A codec passed with the call is used as given; the bytes differing from the UTF-8 ones below
    // shows that it was not ignored.
    EXPECT_EQ(ConvertToUnicode(ConvertFromUnicode(strText, pUtf16), pUtf16), strText);
    EXPECT_NE(ConvertFromUnicode(strText, pUtf16), baBytes);
    InitGuiTextCodec(QTextCodec::codecForLocale());
}

// A text's invisible characters at its start or end are characters of it,
// never a header: each conversion keeps them, both ways. A character cut
// off at the end still shows as one replacement per byte left.
TEST(TextTest, ConversionKeepsInvisibleCharactersAtTheEnds)
{
    const struct
    {
        const char* szCase;
        QByteArray baBytes;
        QString strText;
    } cases[] = {
        {"a byte order mark first", "\xEF\xBB\xBFVase", QChar(0xFEFF) + QStringLiteral("Vase")},
        {"two byte order marks first", "\xEF\xBB\xBF\xEF\xBB\xBFVase",
         QString(2, QChar(0xFEFF)) + QStringLiteral("Vase")},
        {"a byte order mark alone", "\xEF\xBB\xBF", QString(QChar(0xFEFF))},
        {"a byte order mark last", "Vase\xEF\xBB\xBF", QStringLiteral("Vase") + QChar(0xFEFF)},
        {"a zero-width space first", "\xE2\x80\x8BVase", QChar(0x200B) + QStringLiteral("Vase")},
        {"a non-breaking space last", "Vase\xC2\xA0", QStringLiteral("Vase") + QChar(0x00A0)},
        {"a tab first", "\tVase", QStringLiteral("\tVase")},
    };
    // The three overloads for bytes have to agree, and the text has to give the same bytes back.
    // Two byte order marks are six bytes and stay two characters; a decoder that took the first
    // for a header would return one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        EXPECT_EQ(ConvertToUnicode(c.baBytes), c.strText);
        EXPECT_EQ(ConvertToUnicode(c.baBytes.toStdString()), c.strText);
        EXPECT_EQ(ConvertToUnicode(c.baBytes.constData()), c.strText);
        EXPECT_EQ(ConvertFromUnicode(c.strText), c.baBytes);
    }
    const QString strCut = QStringLiteral("ab") + QString(2, QChar::ReplacementCharacter);
    // E2 opens a three-byte character and 80 continues it, but the third byte is missing: two
    // bytes left, two replacements. The next line cuts a byte order mark after two of its three
    // bytes, with the same result.
    EXPECT_EQ(ConvertToUnicode(QByteArray("ab\xE2\x80")), strCut);
    EXPECT_EQ(ConvertToUnicode(QByteArray("\xEF\xBB")), QString(2, QChar::ReplacementCharacter));
}

TEST(FileTest, ReadAllOfMissingFileIsEmptyAndListsSkipMissingFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(CFile::ReadAll(dir.filePath("missing.qss")).isEmpty());
    EXPECT_TRUE(CFile::ReadAll(QString()).isEmpty());
    WriteFile(dir.filePath("a.qss"), "A{}");
    WriteFile(dir.filePath("b.qss"), QString::fromUtf8("B{/* ü */}").toUtf8());
    // Files are joined in the order listed with one line break between them; the missing one
    // leaves no empty line.
    EXPECT_EQ(CFile::ReadAll({"a.qss", "missing.qss", "b.qss"}, dir.path()), QString::fromUtf8("A{}\nB{/* ü */}"));
    EXPECT_EQ(CFile::ReadAll({"a.qss"}, dir.path() + '/'), QString("A{}"));
}

TEST(FileTest, StyleSheetsAndNamedPicturesExistAsResources)
{
    const QString strFolder = ":/Loomkit/Qss/Qss/Loomkit";
    const QStringList listFiles = QDir(strFolder).entryList(QDir::Files, QDir::NoSort);
    ASSERT_GE(listFiles.size(), 1);
    EXPECT_TRUE(CFile::ReadAll(listFiles, strFolder).contains("Loomkit--CCommandButton"));

    EXPECT_TRUE(QMovie(":/Loomkit/Dialog/Images/Dialog/Loading.gif").isValid());
    QImageReader reader(":/Loomkit/Dialog/Images/Dialog/Loading.gif");
    ASSERT_TRUE(reader.supportsAnimation());
    int nFrames = 0;
    for (QImage image = reader.read(); !image.isNull(); image = reader.read(), ++nFrames)
        EXPECT_EQ(image.size(), QSize(48, 48));
    EXPECT_GT(nFrames, 1);
    // QIcon takes a path without complaint even if nothing can be loaded from it, so the test asks
    // for a drawn pixmap.
    EXPECT_FALSE(QIcon(":/Loomkit/Dialog/Images/Dialog/picQuestion.svg").pixmap(48, 48).isNull());
}

TEST(StyleTest, COvixStyleComesFromTheStyleFactory)
{
    EXPECT_TRUE(QStyleFactory::keys().contains("COvixStyle", Qt::CaseInsensitive));
    std::unique_ptr<QStyle> pStyle(QStyleFactory::create("COvixStyle"));
    ASSERT_NE(pStyle, nullptr);
    EXPECT_TRUE(pStyle->inherits("Loomkit::COvixStyle"));
}

TEST(SkinTest, SkinPluginAnswersBothKeysThroughTheFactoryInterface)
{
    // The macro's folder has to end with a separator, since the rest of the path is put straight
    // behind it.
    QPluginLoader loader(QStringLiteral(VLM_PROGRAM_FOLDER) + "skins/libLoomkitBlackRedSkin.so");
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    // qt_metacast looks the interface up by its identifier and returns null if the plug-in does
    // not implement it. It returns a void pointer to the interface part itself, hence the
    // static_cast.
    auto* pFactory =
        static_cast<QFactoryInterface*>(loader.instance()->qt_metacast("org.qt-project.Qt.QFactoryInterface"));
    ASSERT_NE(pFactory, nullptr);
    EXPECT_TRUE(pFactory->keys().contains("LoomkitBlackRedSkin"));
    EXPECT_TRUE(pFactory->keys().contains("BlackRedSkin"));
    EXPECT_FALSE(pFactory->keys().contains("Velmoskin"));
}

class GenericDSTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_strPath = m_dir.filePath("Timeweave.xml");
        // The root's four children cover a plain value, an empty element, one with a child of its
        // own and non-ASCII text. Tests address them by position, 0 to 3, so their order matters.
        WriteFile(m_strPath,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<Timeweave><NeedRotationPageInfo>false</NeedRotationPageInfo><Empty/>"
                  "<Group><Inner>1</Inner></Group><Name>节目</Name></Timeweave>");
    }

    // Made anew for each test and removed with its files afterwards, so no test sees what another
    // one saved.
    QTemporaryDir m_dir;
    QString m_strPath;
};

TEST_F(GenericDSTest, LoadsChildrenNamesAndValues)
{
    CGenericDS ds;
    ASSERT_TRUE(ds.LoadXML(m_strPath));
    EXPECT_EQ(ds.GetName(), QString("Timeweave"));
    ASSERT_EQ(ds.GetChildrenCount(), 4);
    QString strValue;
    EXPECT_EQ(ds.GetChild(0)->GetName(), QString("NeedRotationPageInfo"));
    EXPECT_TRUE(ds.GetChild(0)->GetValue(strValue));
    EXPECT_EQ(strValue, QString("false"));
    EXPECT_FALSE(ds.GetChild(1)->GetValue(strValue)) << "an empty element has no value";
    EXPECT_FALSE(ds.GetChild(2)->GetValue(strValue)) << "an element with children has no value";
    EXPECT_EQ(ds.GetChild(2)->GetChild(0)->GetValue(), QString("1"));
    EXPECT_EQ(ds.GetChild("Name")->GetValue(), QString::fromUtf8("节目"));
    EXPECT_EQ(ds.GetChild(4), nullptr);
    EXPECT_EQ(ds.GetChild(-1), nullptr);
}

TEST_F(GenericDSTest, ChangeAndSaveKeepTheRestOfTheDocument)
{
    CGenericDS ds;
    ASSERT_TRUE(ds.LoadXML(m_strPath));
    EXPECT_TRUE(ds.GetChild(0)->SetValue("true"));
    EXPECT_FALSE(ds.GetChild(2)->SetValue("x"));
    ASSERT_NE(ds.AddChild("Added"), nullptr);
    // The space makes this an invalid XML element name, so no child is created.
    EXPECT_EQ(ds.AddChild("bad name"), nullptr);
    ASSERT_TRUE(ds.SaveXML(m_strPath));

    // A second object reads the file, so the checks see what was written and not what ds still
    // holds.
    CGenericDS reloaded;
    ASSERT_TRUE(reloaded.LoadXML(m_strPath));
    EXPECT_EQ(reloaded.GetChild("NeedRotationPageInfo")->GetValue(), QString("true"));
    EXPECT_EQ(reloaded.GetChild("Group")->GetChild("Inner")->GetValue(), QString("1"));
    EXPECT_EQ(reloaded.GetChild("Name")->GetValue(), QString::fromUtf8("节目"));
    EXPECT_NE(reloaded.GetChild("Added"), nullptr);
}

TEST_F(GenericDSTest, BadInputFailsAndKeepsWhatWasLoaded)
{
    CGenericDS ds;
    EXPECT_FALSE(ds.SaveXML(m_dir.filePath("none.xml")));
    EXPECT_FALSE(ds.SetValue("x"));
    EXPECT_EQ(ds.GetChildrenCount(), 0);
    ASSERT_TRUE(ds.LoadXML(m_strPath));
    const QString strBroken = m_dir.filePath("broken.xml");
    WriteFile(strBroken, "<Timeweave><Open></Timeweave>");
    // A load that fails, here on an unclosed element and then on a missing file, has to leave the
    // earlier document in place: still Timeweave with four children.
    EXPECT_FALSE(ds.LoadXML(strBroken));
    EXPECT_FALSE(ds.LoadXML(m_dir.filePath("missing.xml")));
    EXPECT_EQ(ds.GetName(), QString("Timeweave"));
    EXPECT_EQ(ds.GetChildrenCount(), 4);
    EXPECT_FALSE(ds.SaveXML(m_dir.filePath("no/such/folder/x.xml")));
}

// Deep or disguised texts are refused, from a file and from a text, before
// the DOM is built, and what was loaded stays; markup that only holds tags
// reads.
TEST_F(GenericDSTest, HostileTextsAreRefusedBeforeTheyAreRead)
{
    const auto repeat = [](const std::string& strPart, int nTimes) {
        std::string str;
        for (int i = 0; i < nTimes; ++i)
            str += strPart;
        return str;
    };
    // The root adds a level of its own: 255 repeats make 256 levels and are read, 256 repeats make
    // 257 and are refused.
    const auto hiding = [&](const std::string& strLevel, int nLevels) {
        return "<Timeweave>" + repeat(strLevel, nLevels) + repeat("</a>", nLevels) + "</Timeweave>";
    };
    // Some cases put a closing tag inside an instruction, a comment or CDATA behind each opening
    // tag. Counted as real, it would cancel the level just opened, and 300 levels would look like
    // two; refusing them takes a count that steps over such markup.
    const struct
    {
        const char* szWhy;
        std::string strText;
        bool bReads;
    } cases[] = {
        {"nested up to the limit", hiding("<a>", 255), true},
        {"nested one past the limit", hiding("<a>", 256), false},
        {"60,000 levels", hiding("<a>", 60000), false},
        {"40,000 levels behind instructions", hiding("<a><?p ></a>?>", 40000), false},
        {"levels behind comments", hiding("<a><!-- </a> -->", 300), false},
        {"levels behind CDATA", hiding("<a><![CDATA[</a>]]>", 300), false},
        {"document type", "<!DOCTYPE Timeweave [<!ENTITY e \"</a>\">]><Timeweave>&e;</Timeweave>", false},
        {"tags inside markup", "<?p </x ?><Timeweave><!-- </Timeweave> --><x v='/>'><![CDATA[</x>]]></x></Timeweave>",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhy);
        const QString strPath = m_dir.filePath("hostile.xml");
        WriteFile(strPath, QByteArray::fromStdString(c.strText));
        CGenericDS ds;
        ASSERT_TRUE(ds.LoadXML(m_strPath));
        EXPECT_EQ(c.bReads, ds.LoadXML(strPath));
        // A text that is read leaves the one element under its root, and a comment beside it does
        // not count; a refused text leaves the fixture's four.
        EXPECT_EQ(c.bReads ? 1 : 4, ds.GetChildrenCount());
        // Puts the four children back, since a file that was read has replaced them. Without this
        // the count after loading from text could merely repeat the file's result.
        ASSERT_TRUE(ds.LoadXML(m_strPath));
        EXPECT_EQ(c.bReads, ds.LoadXMLFromText(QString::fromStdString(c.strText)));
        EXPECT_EQ(c.bReads ? 1 : 4, ds.GetChildrenCount());
    }
}

} // namespace
