// The page pane: page-name rules through key clicks, play modes and their
// ranges, background colour and the background picture import.
#include "CFileChooserWatch.h"
#include "EditorFolderTest.h"
#include "model/CPageInfoDataContainer.h"
#include "model/DataLibrary.h"
#include "model/PlayDurationMode.h"
#include "properties/CPagePropertyWidget.h"

#include <Datacourt/CColorLabel.h>
#include <Datacourt/CSelectPictureLineEdit.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTestSeams.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

using namespace Canvasmith;

namespace {

const QString kWhitespaceRule = QStringLiteral(
    "There can be no spaces at the beginning and end of the page name,\n and no continuous spaces can be entered "
    "in the middle of the page name.");
const QString kEmptyRule = QStringLiteral("Page name can not be empty.");

PlayDurationInfo playInfo(int iMode, int iDuration, int iCount)
{
    PlayDurationInfo info;
    info.mode = iMode;
    info.duration = iDuration;
    info.count = iCount;
    return info;
}

class PagePaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Loomkit::CTestSeams::Instance()->clear();
        m_pInfo = std::make_shared<CPageInfoDataContainer>(QStringLiteral("Page1"));
        m_pane.setPageInfoDataContainer(m_pInfo);
        m_pane.show();
    }
    void TearDown() override
    {
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        Loomkit::CTestSeams::Instance()->clear();
    }

    template<class T>
    T* child(const char* pszName) const
    {
        T* pChild = m_pane.findChild<T*>(pszName);
        EXPECT_NE(pChild, nullptr) << pszName;
        return pChild;
    }
    QLineEdit* nameEdit() const { return child<QLineEdit>("pageNameLineEdit"); }
    // Replaces the name by typing and finishes the edit with Return.
    void typeName(const QString& strName)
    {
        nameEdit()->selectAll();
        QTest::keyClick(nameEdit(), Qt::Key_Backspace);
        QTest::keyClicks(nameEdit(), strName);
        QTest::keyClick(nameEdit(), Qt::Key_Return);
    }
    bool shown(const char* pszName) const { return child<QWidget>(pszName)->isVisibleTo(&m_pane); }
    QStringList toolTips() const { return Loomkit::CTestSeams::Instance()->toolTips(); }

    std::shared_ptr<CPageInfoDataContainer> m_pInfo;
    CPagePropertyWidget m_pane;
};

TEST_F(PagePaneTest, NamesWithBadBlanksAreRefusedAndThePreviousNameComesBack)
{
    QSignalSpy named(&m_pane, &CPagePropertyWidget::signalPageNameChanged);
    for (const char* pszName : {" Lead", "Trail ", "Two  blanks"}) {
        Loomkit::CTestSeams::Instance()->clear();
        typeName(QString::fromLatin1(pszName));
        EXPECT_EQ(nameEdit()->text(), QString("Page1")) << pszName;
        EXPECT_EQ(toolTips(), QStringList{kWhitespaceRule}) << pszName;
    }
    // A tab cannot be typed into the field; pasted in, the save refuses it.
    Loomkit::CTestSeams::Instance()->clear();
    nameEdit()->setText(QStringLiteral("Tab\there"));
    EXPECT_FALSE(m_pane.validatePageName());
    EXPECT_EQ(nameEdit()->text(), QString("Page1"));
    EXPECT_EQ(toolTips(), QStringList{kWhitespaceRule});
    EXPECT_EQ(named.count(), 0);
    EXPECT_EQ(m_pInfo->getPageName(), QString("Page1"));
}

TEST_F(PagePaneTest, BlanksOnlyAreHeldBackAndTheSaveRefusesThemAsEmpty)
{
    QSignalSpy named(&m_pane, &CPagePropertyWidget::signalPageNameChanged);
    typeName(QStringLiteral("   "));
    EXPECT_EQ(named.count(), 0) << "held back until a name is typed";
    EXPECT_TRUE(toolTips().isEmpty());
    EXPECT_EQ(nameEdit()->text(), QString("   "));
    EXPECT_EQ(m_pInfo->getPageName(), QString("Page1"));

    EXPECT_FALSE(m_pane.validatePageName());
    EXPECT_EQ(toolTips(), QStringList{kEmptyRule});
    EXPECT_EQ(nameEdit()->text(), QString("Page1"));
    EXPECT_EQ(named.count(), 0);
}

TEST_F(PagePaneTest, SingleInnerBlanksPassToTheProgramAreaWhichStoresThemThroughSetPageName)
{
    // The program area connects by this signature and calls back setPageName.
    EXPECT_GE(m_pane.metaObject()->indexOfSignal(
                  QMetaObject::normalizedSignature("signalPageNameChanged(const QString&)").constData()),
              0);
    QObject::connect(&m_pane, &CPagePropertyWidget::signalPageNameChanged, &m_pane,
                     [this](const QString& strName) { m_pane.setPageName(strName); });
    QSignalSpy named(&m_pane, &CPagePropertyWidget::signalPageNameChanged);

    typeName(QStringLiteral("My first page"));
    ASSERT_EQ(named.count(), 1);
    EXPECT_EQ(named.at(0).at(0).toString(), QString("My first page"));
    EXPECT_EQ(m_pInfo->getPageName(), QString("My first page"));
    EXPECT_TRUE(toolTips().isEmpty());
    EXPECT_TRUE(m_pane.validatePageName());
    EXPECT_EQ(named.count(), 2);

    typeName(QStringLiteral(" x"));
    EXPECT_EQ(nameEdit()->text(), QString("My first page")) << "the last accepted name comes back";
}

TEST_F(PagePaneTest, SetPageNameStoresWithoutSignalAndKeepsTheLastAcceptedName)
{
    QSignalSpy named(&m_pane, &CPagePropertyWidget::signalPageNameChanged);
    m_pane.setPageName(QStringLiteral("Renamed"));
    EXPECT_EQ(nameEdit()->text(), QString("Renamed"));
    EXPECT_EQ(m_pInfo->getPageName(), QString("Renamed"));
    EXPECT_EQ(named.count(), 0);

    nameEdit()->setText(QStringLiteral("a  b"));
    EXPECT_FALSE(m_pane.validatePageName());
    EXPECT_EQ(nameEdit()->text(), QString("Page1"));
}

TEST_F(PagePaneTest, ShippedCapabilityGivesTheRangesAndToolTips)
{
    auto* pDuration = child<QSpinBox>("playDurationSpinBox");
    auto* pCount = child<QSpinBox>("playTimesSpinBox");
    EXPECT_EQ(pDuration->minimum(), 10);
    EXPECT_EQ(pDuration->maximum(), 604800);
    EXPECT_EQ(pDuration->toolTip(), QString("Play Duration Range [10~604800]"));
    EXPECT_EQ(pCount->minimum(), 1);
    EXPECT_EQ(pCount->maximum(), 999999);
    EXPECT_EQ(pCount->toolTip(), QString("Play Count Range [1~999999]"));
    EXPECT_EQ(nameEdit()->toolTip(), QString("Page name max length: 64"));
    auto* pModes = child<QComboBox>("durationTypeComboBox");
    ASSERT_EQ(pModes->count(), 3);
    const QStringList texts = {"Self Define", "Auto", "Loop"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pModes->itemText(i), texts[i]);
        EXPECT_EQ(pModes->itemData(i).toInt(), i);
    }

    // The new page plays 60 s; 5 s is below the limit: the box shows the
    // limit, which the page takes, and the range is told.
    m_pInfo->setPlayDuration(60);
    m_pane.setPageInfoDataContainer(m_pInfo);
    Loomkit::CTestSeams::Instance()->clear();
    pDuration->selectAll();
    QTest::keyClicks(pDuration, "5");
    QTest::keyClick(pDuration, Qt::Key_Return);
    EXPECT_EQ(pDuration->value(), 10);
    EXPECT_EQ(m_pInfo->getPlayDuration(), 10);
    EXPECT_EQ(toolTips(), QStringList{QStringLiteral("Play Duration Range [10~604800]")});
    pDuration->selectAll();
    QTest::keyClicks(pDuration, "25");
    QTest::keyClick(pDuration, Qt::Key_Return);
    EXPECT_EQ(m_pInfo->getPlayDuration(), 25);
}

TEST_F(PagePaneTest, LoopPageStoresDurationZeroAndHidesBothBoxes)
{
    auto pLoop = std::make_shared<CPageInfoDataContainer>(QStringLiteral("Loop"));
    pLoop->setPlayDurationInfo(playInfo(PlayDurationMode::Loop, 30, 0));
    ASSERT_EQ(pLoop->getPlayDuration(), 30);
    m_pane.setPageInfoDataContainer(pLoop);
    EXPECT_EQ(pLoop->getPlayDuration(), 0);
    EXPECT_EQ(child<QComboBox>("durationTypeComboBox")->currentText(), QString("Loop"));
    for (const char* pszName : {"playDurationTitle", "playDurationSpinBox", "playTimesTitle", "playTimesSpinBox"})
        EXPECT_FALSE(shown(pszName)) << pszName;
}

TEST_F(PagePaneTest, SelfDefineToAutoStoresDurationZeroAndTheCountShown)
{
    // A page in "auto" leaves its count in the box.
    auto pAuto = std::make_shared<CPageInfoDataContainer>(QStringLiteral("Auto"));
    pAuto->setPlayDurationInfo(playInfo(PlayDurationMode::Auto, 0, 7));
    m_pane.setPageInfoDataContainer(pAuto);
    EXPECT_TRUE(shown("playTimesSpinBox"));
    EXPECT_FALSE(shown("playDurationSpinBox"));

    m_pInfo->setPlayDurationInfo(playInfo(PlayDurationMode::SelfDefine, 45, 0));
    m_pane.setPageInfoDataContainer(m_pInfo);
    EXPECT_TRUE(shown("playDurationSpinBox"));
    EXPECT_FALSE(shown("playTimesSpinBox"));
    auto* pModes = child<QComboBox>("durationTypeComboBox");
    ASSERT_EQ(pModes->currentText(), QString("Self Define"));
    QTest::keyClick(pModes, Qt::Key_Down);
    ASSERT_EQ(pModes->currentText(), QString("Auto"));
    EXPECT_EQ(m_pInfo->getPlayDurationMode(), int(PlayDurationMode::Auto));
    EXPECT_EQ(m_pInfo->getPlayDuration(), 0);
    EXPECT_EQ(m_pInfo->getPlayCount(), 7);
    EXPECT_TRUE(shown("playTimesSpinBox"));
    EXPECT_FALSE(shown("playDurationSpinBox"));
}

TEST_F(PagePaneTest, CapabilityWithoutModesHidesTheComboBoxAndRowsFollowThePage)
{
    QFile file(QStringLiteral(":/Canvasmith/XML/Page.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString strXml = QString::fromUtf8(file.readAll());
    strXml.remove(QRegularExpression(QStringLiteral("<playDurationMode[^>]*/>")));
    Skillgrid::TinyCapability::Page pageCap;
    ASSERT_EQ(Skillgrid::TinyCapability::Page::getPageAbility(pageCap, strXml.toStdString()), 0);

    CPagePropertyWidget pane;
    pane.applyPageCapability(pageCap);
    auto pAuto = std::make_shared<CPageInfoDataContainer>(QStringLiteral("Auto"));
    pAuto->setPlayDurationInfo(playInfo(PlayDurationMode::Auto, 0, 3));
    pane.setPageInfoDataContainer(pAuto);
    const auto visible = [&pane](const char* pszName) { return pane.findChild<QWidget*>(pszName)->isVisibleTo(&pane); };
    EXPECT_FALSE(visible("durationTypeComboBox"));
    EXPECT_TRUE(visible("playTimesSpinBox"));
    EXPECT_FALSE(visible("playDurationSpinBox"));
    EXPECT_TRUE(visible("pageNameLineEdit"));
}

TEST_F(PagePaneTest, PickedBackgroundColourReachesTheModel)
{
    QSignalSpy colour(m_pInfo.get(), &CPageInfoDataContainer::signalPageBackgroundColorChanged);
    Loomkit::CTestSeams::Instance()->setNextColor(QColor(12, 34, 56));
    QTest::mouseClick(child<QWidget>("bgColorLabel"), Qt::LeftButton);
    EXPECT_EQ(m_pInfo->getBackgroundColor(), QColor(12, 34, 56));
    EXPECT_EQ(colour.count(), 1);

    auto pOther = std::make_shared<CPageInfoDataContainer>(QStringLiteral("Other"));
    pOther->setBackgroundColor(QColor(1, 2, 3));
    m_pane.setPageInfoDataContainer(pOther);
    int r = 0, g = 0, b = 0;
    child<Datacourt::CColorLabel>("bgColorLabel")->GetColor(r, g, b);
    EXPECT_EQ(QColor(r, g, b), QColor(1, 2, 3));
}

// The background picture, with the material store of a program folder.
class PagePanePictureTest : public EditorFolderTest
{
protected:
    void SetUp() override
    {
        EditorFolderTest::SetUp();
        editingResources()->clearRecord();
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        m_pInfo = std::make_shared<CPageInfoDataContainer>(QStringLiteral("Page1"));
        m_pPane = std::make_unique<CPagePropertyWidget>();
        m_pPane->setPageInfoDataContainer(m_pInfo);
        m_pPane->show();
    }
    void TearDown() override
    {
        m_pPane.reset();
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        Loomkit::CTestSeams::Instance()->clear();
        EditorFolderTest::TearDown();
    }

    Datacourt::CSelectPictureLineEdit* field() const
    {
        return m_pPane->findChild<Datacourt::CSelectPictureLineEdit*>("bgPictureLineEdit");
    }
    void choose(const QString& strPath)
    {
        Loomkit::CTestSeams::Instance()->setNextFileName(strPath);
        QTest::mouseClick(field()->selectButton(), Qt::LeftButton);
    }
    static size_t materialCount() { return materialStore()->getAllResourceInfo().size(); }
    static std::string told() { return Loomkit::CTestSeams::Instance()->toasts().join('|').toStdString(); }

    std::shared_ptr<CPageInfoDataContainer> m_pInfo;
    std::unique_ptr<CPagePropertyWidget> m_pPane;
};

// The chooser starts where the operator's files are, as the Import dialog
// does: in the folder last chosen in any chooser, with no name typed.
TEST_F(PagePanePictureTest, TheChooserStartsInTheFolderLastUsedWithNoNameTyped)
{
    QTemporaryDir holiday;
    QTemporaryDir office;
    ASSERT_TRUE(holiday.isValid() && office.isValid());
    const auto picture = [](const QTemporaryDir& dir, const char* pszName) {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString strPath = dir.filePath(QString::fromLatin1(pszName));
        EXPECT_TRUE(image.save(strPath));
        return strPath;
    };
    choose(picture(holiday, "beach.png"));
    ASSERT_EQ(field()->text(), QString("beach.png"));

    CFileChooserWatch watch(picture(office, "desk.png"));
    QTest::mouseClick(field()->selectButton(), Qt::LeftButton);
    ASSERT_TRUE(watch.answered()) << "the chooser opened";
    EXPECT_EQ(watch.openedIn(), QDir(holiday.path()).absolutePath());
    EXPECT_EQ(watch.typedName(), QString());
    EXPECT_EQ(field()->text(), QString("desk.png"));
    // The Import dialog starts where this chooser ended.
    EXPECT_EQ(Datacourt::MultiMaterialWidget::importFolder(), QDir(office.path()).absolutePath());
}

TEST_F(PagePanePictureTest, KnownFileGivesItsIdWithoutImport)
{
    const int iKnown = addPictureMaterial(QStringLiteral("sky.png"), 40, 30);
    ASSERT_GT(iKnown, 0);
    const size_t nMaterials = materialCount();
    choose(folder() + QStringLiteral("/sky.png"));
    EXPECT_EQ(m_pInfo->getBackgroundPictureId(), iKnown);
    EXPECT_EQ(materialCount(), nMaterials);
    EXPECT_EQ(field()->text(), QString("sky.png"));
}

TEST_F(PagePanePictureTest, NewFileIsImportedAndTheModelSignalsOnTheGuiThread)
{
    const int iOld = addPictureMaterial(QStringLiteral("old.png"), 20, 20);
    m_pInfo->setBackgroundPictureId(iOld);
    ASSERT_EQ(editingResources()->recordCount(iOld), 1);

    QThread* pSignalThread = nullptr;
    QObject::connect(
        m_pInfo.get(), &CPageInfoDataContainer::signalPageBackgroundPictureChanged, m_pInfo.get(),
        [&pSignalThread](int) { pSignalThread = QThread::currentThread(); }, Qt::DirectConnection);
    const size_t nMaterials = materialCount();
    choose(writePng(QStringLiteral("new.png"), 30, 20));

    const int iNew = m_pInfo->getBackgroundPictureId();
    EXPECT_NE(iNew, iOld);
    EXPECT_EQ(materialCount(), nMaterials + 1);
    std::weak_ptr<Datacourt::CProgramResourceInfo> material;
    materialStore()->getResourceInfoByID(material, iNew);
    ASSERT_FALSE(material.expired());
    EXPECT_EQ(pSignalThread, QThread::currentThread()) << "the model is changed on the GUI thread only";
    EXPECT_EQ(field()->text(), QString("new.png"));
    EXPECT_EQ(editingResources()->recordCount(iOld), 0) << "the old picture leaves the record";
    EXPECT_EQ(editingResources()->recordCount(iNew), 1);

    QTest::mouseClick(field()->clearButton(), Qt::LeftButton);
    EXPECT_EQ(m_pInfo->getBackgroundPictureId(), 0);
    EXPECT_EQ(editingResources()->recordCount(iNew), 0);
}

TEST_F(PagePanePictureTest, PictureOverTheLimitsShowsTheStoreMessageAndChangesNothing)
{
    const int iOld = addPictureMaterial(QStringLiteral("old.png"), 20, 20);
    m_pInfo->setBackgroundPictureId(iOld);
    m_pPane->setPageInfoDataContainer(m_pInfo);
    const QString strPath = writePng(QStringLiteral("wide.png"), 7681, 2);
    QString strMessage;
    ASSERT_FALSE(Datacourt::ProgramResourceFunction::isPicResOverLimit(strPath, strMessage));
    const size_t nMaterials = materialCount();

    choose(strPath);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(), QStringList{strMessage});
    EXPECT_EQ(m_pInfo->getBackgroundPictureId(), iOld);
    EXPECT_EQ(field()->text(), QString("old.png"));
    EXPECT_EQ(materialCount(), nMaterials);
}

// A file refused for what it is (also a picture whose file was cut short)
// names the same cause on every road: the page's picture chooser and the
// material list's Import button.
TEST_F(PagePanePictureTest, EveryRoadNamesTheRealCauseOfARefusedFile)
{
    // A file of the given length whose bytes are not read (the length alone refuses it).
    const auto sized = [this](const char* pszName, qint64 nBytes) {
        QFile file(writeFile(QString::fromLatin1(pszName), QByteArray()));
        EXPECT_TRUE(file.resize(nBytes));
        return file.fileName();
    };
    // The first half of a whole picture's file: its header is whole, its pixels are not.
    const auto cutShort = [this](const char* pszName, const char* pszFormat) {
        QImage picture(160, 120, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 37 + y * 11, x * y * 7, (x ^ y) * 5));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, pszFormat));
        return writeFile(QString::fromLatin1(pszName), bytes.left(bytes.size() / 2));
    };
    struct Case
    {
        QString strPath;
        const char* pszCause;
        bool bPicture; // offered to the page's picture chooser too
    };
    const Case cases[] = {
        {writeFile(QStringLiteral("torn.png"), QByteArray("\x89PNG\r\n\x1a\n not a picture")),
         "The picture cannot be read.", true},
        {cutShort("cut.png", "PNG"), "The picture cannot be read.", true},
        {cutShort("cut.jpg", "JPG"), "The picture cannot be read.", true},
        {writeFile(QStringLiteral("empty.jpg"), QByteArray()), "The picture cannot be read.", true},
        {writePng(QStringLiteral("wide.png"), 7681, 2), "The picture must not exceed 7680 by 7680 pixels.", true},
        {writePng(QStringLiteral("tall.png"), 2, 7681), "The picture must not exceed 7680 by 7680 pixels.", true},
        {sized("huge.bmp", (50LL << 20) + 1), "The picture must not exceed 50 MB.", true},
        {sized("long.wav", (100LL << 20) + 1), "The audio file must not exceed 100 MB.", false},
        {writeFile(QStringLiteral("torn.mp4"), QByteArray("not a video")), "The audio or video file cannot be read.",
         false},
    };
    const int iOld = addPictureMaterial(QStringLiteral("old.png"), 20, 20);
    m_pInfo->setBackgroundPictureId(iOld);
    Datacourt::MultiMaterialWidget list;
    for (const Case& c : cases) {
        const QString strName = QFileInfo(c.strPath).fileName();
        SCOPED_TRACE(strName.toStdString());
        const size_t nMaterials = materialCount();
        if (c.bPicture) {
            Loomkit::CTestSeams::Instance()->clear();
            choose(c.strPath);
            EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(), QStringList{QString::fromLatin1(c.pszCause)});
            EXPECT_EQ(m_pInfo->getBackgroundPictureId(), iOld);
        }
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setNextFileName(c.strPath);
        QTest::mouseClick(list.importButton(), Qt::LeftButton);
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(),
                  QStringList{QStringLiteral("Add material %1 failed. %2").arg(strName, QLatin1String(c.pszCause))});
        EXPECT_EQ(materialCount(), nMaterials);
    }
}

TEST_F(PagePanePictureTest, RefusedImportShowsTheReasonEmptiesTheFieldAndKeepsThePicture)
{
    const int iOld = addPictureMaterial(QStringLiteral("old.png"), 20, 20);
    m_pInfo->setBackgroundPictureId(iOld);
    m_pPane->setPageInfoDataContainer(m_pInfo);
    // A readable picture under a suffix that is no material kind.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");

    choose(writeFile(QStringLiteral("odd.xyz"), png));
    const QStringList toasts = Loomkit::CTestSeams::Instance()->toasts();
    ASSERT_EQ(toasts.size(), 1);
    const QString strHead = QStringLiteral("Add material odd.xyz failed.\n");
    EXPECT_TRUE(toasts[0].startsWith(strHead)) << toasts[0].toStdString();
    EXPECT_GT(toasts[0].size(), strHead.size()) << "the store's reason follows";
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_EQ(m_pInfo->getBackgroundPictureId(), iOld);
}

// The bytes of a whole picture of the given format, with pixels that do not
// compress away, so a cut anywhere loses some of them.
QByteArray gifBytes(int nWidth, int nHeight);

QByteArray pictureBytes(const char* pszFormat, int nWidth = 96, int nHeight = 64)
{
    if (qstrcmp(pszFormat, "GIF") == 0)
        return gifBytes(nWidth, nHeight); // Qt reads GIF but does not write it
    QImage picture(nWidth, nHeight, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 37 + y * 11, x * y * 7, (x ^ y) * 5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, pszFormat)) << pszFormat;
    return bytes;
}

// A one-frame GIF of 128 colours whose pixels are each one 8-bit code, a
// clear code every 100 keeping the code width at 8 (LZW without compression).
QByteArray gifBytes(int nWidth, int nHeight)
{
    QByteArray bytes("GIF89a");
    const auto word = [&bytes](int nValue) {
        bytes.append(char(nValue & 0xff));
        bytes.append(char(nValue >> 8));
    };
    word(nWidth);
    word(nHeight);
    bytes.append("\xf6\0\0", 3); // a global table of 128 colours
    for (int i = 0; i < 128; ++i)
        bytes.append(char(i * 2)).append(char(255 - i)).append(char(i * 37));
    bytes.append(',');
    word(0);
    word(0);
    word(nWidth);
    word(nHeight);
    bytes.append('\0');
    bytes.append('\x07'); // the smallest code size: 7 bits, so codes of 8
    QByteArray codes;
    for (int nPixel = 0; nPixel < nWidth * nHeight; ++nPixel) {
        if (nPixel % 100 == 0)
            codes.append('\x80'); // clear
        codes.append(char(((nPixel % nWidth) * 5 + (nPixel / nWidth) * 3) % 128));
    }
    codes.append('\x81'); // end of information
    for (int nStart = 0; nStart < codes.size(); nStart += 255) {
        const QByteArray block = codes.mid(nStart, 255);
        bytes.append(char(block.size())).append(block);
    }
    bytes.append('\0').append(';');
    return bytes;
}

// Files offered on the page's picture chooser and to the material list's
// Import button: both roads must give the same answer.
class PictureRoadsTest : public PagePanePictureTest
{
protected:
    struct Case
    {
        QString strPath;
        const char* pszCause; // null: taken
    };
    void expectEveryRoad(const std::vector<Case>& cases)
    {
        Datacourt::MultiMaterialWidget list;
        for (const Case& c : cases) {
            const QString strName = QFileInfo(c.strPath).fileName();
            SCOPED_TRACE(strName.toStdString());
            const int iOld = addPictureMaterial(QStringLiteral("old-%1.png").arg(strName), 20, 20);
            m_pInfo->setBackgroundPictureId(iOld);
            size_t nMaterials = materialCount();
            Loomkit::CTestSeams::Instance()->clear();
            choose(c.strPath);
            if (c.pszCause) {
                EXPECT_EQ(told(), c.pszCause);
                EXPECT_EQ(m_pInfo->getBackgroundPictureId(), iOld);
                EXPECT_EQ(materialCount(), nMaterials);
            } else {
                EXPECT_EQ(told(), "");
                EXPECT_NE(m_pInfo->getBackgroundPictureId(), iOld);
                EXPECT_EQ(materialCount(), nMaterials + 1);
            }
            nMaterials = materialCount();
            Loomkit::CTestSeams::Instance()->clear();
            Loomkit::CTestSeams::Instance()->setNextFileName(c.strPath);
            QTest::mouseClick(list.importButton(), Qt::LeftButton);
            if (c.pszCause) {
                EXPECT_EQ(told(), "Add material " + strName.toStdString() + " failed. " + c.pszCause);
                EXPECT_EQ(materialCount(), nMaterials);
            } else {
                // Imported again, or known already: either way no refusal.
                EXPECT_EQ(told().find("failed"), std::string::npos) << told();
            }
        }
    }
    // The picture of pszFormat cut at many points before its pixels end
    // (nTrailer bytes after the last pixel may go and leave it whole: PNG's
    // closing chunk, GIF's trailer byte).
    std::vector<Case> cutsOf(const char* pszFormat, const char* pszSuffix, int nTrailer)
    {
        const QByteArray whole = pictureBytes(pszFormat);
        EXPECT_GT(whole.size(), 300) << pszFormat;
        const int nEnd = whole.size() - nTrailer;
        std::set<int> lengths = {1, 2, 3, 4, 6, 8, 12, 16, 20, 26, 33, 40, 54, 60, 100, 128, 200, 300};
        for (int nCut = 1; nCut < 24; ++nCut)
            lengths.insert(nEnd * nCut / 24);
        for (int nBack = 1; nBack <= 4; ++nBack)
            lengths.insert(nEnd - nBack);
        std::vector<Case> cases;
        for (const int nLength : lengths)
            cases.push_back({writeFile(QStringLiteral("cut%1-of-%2.%3").arg(nLength).arg(whole.size()).arg(pszSuffix),
                                       whole.left(nLength)),
                             "The picture cannot be read."});
        return cases;
    }
};

// A picture cut short anywhere before its pixels end is refused on both
// roads, whatever its header says.
TEST_F(PictureRoadsTest, PictureCutAnywhereIsRefused)
{
    expectEveryRoad(cutsOf("PNG", "png", 12));
    expectEveryRoad(cutsOf("JPG", "jpg", 0));
}

// The BMP and GIF readers fill the pixels a file cut short lacks: a BMP cut
// anywhere after its header and a GIF cut anywhere after its colour table
// are refused all the same.
TEST_F(PictureRoadsTest, BmpAndGifCutAnywhereAreRefused)
{
    expectEveryRoad(cutsOf("BMP", "bmp", 0));
    expectEveryRoad(cutsOf("GIF", "gif", 1));
}

// The bytes of a PNG of the largest size taken, 7680 by 7680, made once per
// test binary: black and white (one bit a pixel) and of one colour, so that
// writing, reading and cutting it stay cheap on a slow machine.
const QByteArray& largestPng()
{
    static const QByteArray s_bytes = [] {
        QImage picture(7680, 7680, QImage::Format_Mono);
        picture.fill(1);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        return bytes;
    }();
    return s_bytes;
}

// A picture of the largest size is taken on both roads; its header alone,
// or the file cut at half its length, is refused.
TEST_F(PictureRoadsTest, TheLargestPictureIsTakenAndItsCutsAreRefused)
{
    const QByteArray& bigPng = largestPng();
    ASSERT_EQ(QImageReader(writeFile(QStringLiteral("probe.png"), bigPng)).size(), QSize(7680, 7680));
    expectEveryRoad({
        {writeFile(QStringLiteral("big-header.png"), bigPng.left(200)), "The picture cannot be read."},
        {writeFile(QStringLiteral("big-half.png"), bigPng.left(bigPng.size() / 2)), "The picture cannot be read."},
        {writeFile(QStringLiteral("largest.png"), bigPng), nullptr},
    });
}

// What a file holds decides, not its name: a picture under another format's
// suffix is a picture, a text or an empty file under a picture's suffix is
// not; a header followed by noise and a header declaring more pixels than
// the file holds are refused; a link to a picture is taken.
TEST_F(PictureRoadsTest, WhatAFileHoldsDecides)
{
    const QByteArray png = pictureBytes("PNG");
    const QByteArray jpg = pictureBytes("JPG");
    // A whole header followed by noise.
    QByteArray pngNoise = png.left(33);
    for (int i = 0; pngNoise.size() < png.size(); ++i)
        pngNoise.append(char(i * 97 + 13));
    // A small PNG whose header declares 100000 pixels across (its check sum made right).
    QByteArray wide = png;
    wide[16] = '\0';
    wide[17] = '\x01';
    wide[18] = '\x86';
    wide[19] = '\xa0';
    quint32 nCrc = 0xffffffffu;
    for (int i = 12; i < 29; ++i) {
        nCrc ^= static_cast<quint8>(wide[i]);
        for (int nBit = 0; nBit < 8; ++nBit)
            nCrc = (nCrc >> 1) ^ (0xedb88320u & (0u - (nCrc & 1u)));
    }
    nCrc ^= 0xffffffffu;
    for (int i = 0; i < 4; ++i)
        wide[29 + i] = static_cast<char>(nCrc >> (24 - 8 * i));
    // A small BMP whose header declares another size (little-endian width and height).
    const auto bmpDeclaring = [](qint32 nWidth, qint32 nHeight) {
        QByteArray bmp = pictureBytes("BMP");
        for (int i = 0; i < 4; ++i) {
            bmp[18 + i] = char(nWidth >> (8 * i));
            bmp[22 + i] = char(nHeight >> (8 * i));
        }
        return bmp;
    };
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("target")));
    const QString strLinkToPicture = folder() + QStringLiteral("/linked.png");
    ASSERT_TRUE(QFile::link(writeFile(QStringLiteral("target/real.png"), png), strLinkToPicture));

    expectEveryRoad({
        {writeFile(QStringLiteral("png-named.jpg"), png), nullptr},
        {writeFile(QStringLiteral("jpg-named.png"), jpg), nullptr},
        {writeFile(QStringLiteral("png-named.bmp"), png), nullptr},
        {writeFile(QStringLiteral("whole.bmp"), pictureBytes("BMP")), nullptr},
        {writeFile(QStringLiteral("whole.gif"), pictureBytes("GIF")), nullptr},
        {writeFile(QStringLiteral("text.png"), "just some words\n"), "The picture cannot be read."},
        {writeFile(QStringLiteral("text.jpg"), "just some words\n"), "The picture cannot be read."},
        {writeFile(QStringLiteral("zero-bytes.png"), QByteArray()), "The picture cannot be read."},
        {writeFile(QStringLiteral("zero-bytes.bmp"), QByteArray()), "The picture cannot be read."},
        {writeFile(QStringLiteral("zero-bytes.gif"), QByteArray()), "The picture cannot be read."},
        {writeFile(QStringLiteral("noise.png"), pngNoise), "The picture cannot be read."},
        {writeFile(QStringLiteral("wide-header.png"), wide), "The picture must not exceed 7680 by 7680 pixels."},
        {writeFile(QStringLiteral("wide-header.bmp"), bmpDeclaring(7681, 2)),
         "The picture must not exceed 7680 by 7680 pixels."},
        {writeFile(QStringLiteral("large-header.bmp"), bmpDeclaring(7000, 7000)), "The picture cannot be read."},
        {writeFile(QStringLiteral("top-down.bmp"), bmpDeclaring(96, -64)), nullptr},
        {writeFile(QStringLiteral("top-down-cut.bmp"), bmpDeclaring(96, -64).left(9000)),
         "The picture cannot be read."},
        {strLinkToPicture, nullptr},
    });
}

// A JPEG whose markers are whole but whose coded data is spoiled is refused
// on both roads (the decoder only warns of corrupt data and hands out a
// picture of noise): a scan of noise ending in an end-of-image marker, and
// an eighth of the scan overwritten at its start, middle or end. The whole
// JPEG the toolkit wrote is taken.
TEST_F(PictureRoadsTest, JpegOfNoiseIsRefused)
{
    const QByteArray jpg = pictureBytes("JPG");
    const int nScan = jpg.indexOf("\xff\xda");
    ASSERT_GT(nScan, 0);
    QByteArray noise = jpg.left(nScan + 14);
    for (int i = 0; noise.size() < jpg.size() - 2; ++i)
        noise.append(char((i * 97 + 13) & 0x7f));
    noise.append("\xff\xd9", 2);
    // The coded data lies after the scan header (its length follows the marker) up to the end-of-image marker.
    const int nStart = nScan + 2 + ((static_cast<uchar>(jpg[nScan + 2]) << 8) | static_cast<uchar>(jpg[nScan + 3]));
    const int nEnd = jpg.size() - 2;
    const int nSpan = (nEnd - nStart) / 8;
    // Bytes below 0x80 after a byte that is no 0xff: no marker is made or broken.
    const auto spoiledFrom = [&](int nFrom) {
        QByteArray bytes = jpg;
        while (static_cast<uchar>(bytes[nFrom - 1]) == 0xff)
            ++nFrom;
        for (int i = nFrom; i < nFrom + nSpan && i < nEnd; ++i)
            bytes[i] = char((i * 97 + 13) & 0x7f);
        return bytes;
    };
    expectEveryRoad({
        {writeFile(QStringLiteral("noise.jpg"), noise), "The picture cannot be read."},
        {writeFile(QStringLiteral("spoiled-start.jpg"), spoiledFrom(nStart)), "The picture cannot be read."},
        {writeFile(QStringLiteral("spoiled-middle.jpg"), spoiledFrom((nStart + nEnd - nSpan) / 2)),
         "The picture cannot be read."},
        {writeFile(QStringLiteral("spoiled-end.jpg"), spoiledFrom(nEnd - nSpan)), "The picture cannot be read."},
        {writeFile(QStringLiteral("whole.jpg"), jpg), nullptr},
    });
}

// An animated GIF (the toolkit's own) is taken whole and refused when its
// last frame is cut, though its first frame is whole.
TEST_F(PictureRoadsTest, AnimatedGifIsJudgedByEveryFrame)
{
    const QString strShipped = QStringLiteral(":/Loomkit/Dialog/Images/Dialog/Loading.gif");
    QFile shipped(strShipped);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray gif = shipped.readAll();
    ASSERT_GT(QImageReader(strShipped).imageCount(), 1);
    expectEveryRoad(
        {{writeFile(QStringLiteral("animated.gif"), gif), nullptr},
         {writeFile(QStringLiteral("animated-cut.gif"), gif.left(gif.size() - 40)), "The picture cannot be read."}});
}

// A link to an endless device and a folder named as a picture are refused
// alike on both roads (the Import button once said "Invalid parameter.").
TEST_F(PictureRoadsTest, WhatIsNoFileIsRefusedAlikeOnEveryRoad)
{
    const QString strLinkToZero = folder() + QStringLiteral("/zero.png");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), strLinkToZero));
    const QString strFolder = folder() + QStringLiteral("/folder.png");
    ASSERT_TRUE(QDir().mkpath(strFolder));
    expectEveryRoad({{strLinkToZero, "The picture cannot be read."}, {strFolder, "The picture cannot be read."}});
}

} // namespace
