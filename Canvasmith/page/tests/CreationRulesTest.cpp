// The window creation rules with the shipped capability files: page, kind,
// exclusion, size and material limits and their exact toast texts.
#include "PageSceneFixture.h"

#include "canvas/CProgramWindowBaseItem.h"
#include "model/DataLibrary.h"

#include <Loomkit/CTestSeams.h>

#include <Datacourt/MaterialType.h>

#include <QCoreApplication>
#include <QTranslator>

namespace Canvasmith {

namespace {

using T = ProgramWindowType;

QString name(T::Type enumType)
{
    return T::type2QString(enumType);
}

// The first name is not always the refused candidate: an app added beside a picture is also
// reported as picture against app. The cases therefore give the names in the order of the text.
QString exclusionText(T::Type enumRefused, T::Type enumOther)
{
    return QString("OPERATION REFUSED:\n[%1] is mutually exclusive with these windows:\n[%2]")
        .arg(name(enumRefused), name(enumOther));
}

// The text of the group of video, realStream and localInput kinds (the
// last two are both live video windows, named once).
QString sharedLimitText()
{
    return QString("OPERATION REFUSED:\nThe following windows allow only 4 at the same time:\n[%1][%2]")
        .arg(name(T::Video), name(T::LiveVideo));
}

// One row of the table: the windows placed first, the kind then tried, and the toast expected.
struct CreationCase
{
    const char* szWhat;
    std::vector<T::Type> vecPresent;
    T::Type enumCandidate;
    QString strToast; // empty: created
};

} // namespace

TEST_F(PageSceneTest, CreationRulesRefuseWithTheirTexts)
{
    const std::vector<T::Type> sixteen(16, T::Button);
    // The numbers sit on both sides of a limit. Three videos and one live video make four, so
    // another live video breaks the shared limit, while a picture beside the same four is created.
    // A fourth video passes and a fifth does not; a second web page passes and a third does not.
    const CreationCase cases[] = {
        {"17th window", sixteen, T::Button, "MaximumNumberOfWindowsOnThePage"},
        {"second empty window", {T::Empty}, T::Empty, "The Window is up to the limit."},
        {"second clock", {T::Clock}, T::Clock, "The Window is up to the limit."},
        {"fifth video", {T::Video, T::Video, T::Video, T::Video}, T::Video, "The Window is up to the limit."},
        {"second app", {T::App}, T::App, "The Window is up to the limit."},
        {"picture beside an app", {T::App}, T::Picture, exclusionText(T::Picture, T::App)},
        {"app beside a picture", {T::Picture}, T::App, exclusionText(T::Picture, T::App)},
        {"audio beside a video", {T::Video}, T::Audio, exclusionText(T::Audio, T::Video)},
        // Two groups (realStream and localInput kinds) give the same reason: told once.
        {"audio beside a live video", {T::LiveVideo}, T::Audio, exclusionText(T::LiveVideo, T::Audio)},
        {"live video beside an audio", {T::Audio}, T::LiveVideo, exclusionText(T::LiveVideo, T::Audio)},
        {"live video beside an app", {T::App}, T::LiveVideo, exclusionText(T::LiveVideo, T::App)},
        {"fifth of the shared group", {T::Video, T::Video, T::Video, T::LiveVideo}, T::LiveVideo, sharedLimitText()},
        {"picture beside the shared group", {T::Video, T::Video, T::Video, T::LiveVideo}, T::Picture, QString()},
        {"fourth video", {T::Video, T::Video, T::Video}, T::Video, QString()},
        {"second web page", {T::Web}, T::Web, QString()},
        {"third web page", {T::Web, T::Web}, T::Web, "The Window is up to the limit."},
    };
    for (const CreationCase& testCase : cases) {
        SCOPED_TRACE(testCase.szWhat);
        // Both sides start from zero: the scene's items go first, then the loop removes whatever
        // windows the page model still holds.
        m_pScene->deleteAllItems();
        while (m_pPage->getWindowCount() > 0)
            m_pPage->deleteWindowByIndex(0);
        // A window that cannot be placed here ends the test, because the candidate would then meet
        // a different page from the one the case describes.
        for (T::Type enumType : testCase.vecPresent)
            ASSERT_TRUE(addWindow(enumType, QPointF(10, 10)));
        // Drops toasts left from the setup, so that only the candidate's own are compared.
        Loomkit::CTestSeams::Instance()->clear();
        const bool bCreated = addWindow(testCase.enumCandidate, QPointF(10, 10)) != nullptr;
        EXPECT_EQ(bCreated, testCase.strToast.isEmpty());
        // Joining the toasts makes a reason that is told twice fail, even when its text is right.
        // An empty expectation also demands that a created window shows no toast.
        EXPECT_EQ(toasts().join('|').toStdString(), testCase.strToast.toStdString());
        // A refused candidate must not leave a window in the model without an item in the scene,
        // or the reverse.
        EXPECT_EQ(m_pPage->getWindowCount(), itemCount());
    }
}

TEST_F(PageSceneTest, KindWhoseMinimumExceedsTheProgramIsRefused)
{
    // Works on a copy of the size list, which takes effect only through setWinSizeList below.
    auto sizes = m_context.getWinSizeList();
    const auto kind = T::windowType2WinMaterialInfo(T::Button);
    bool bFound = false;
    for (auto& size : sizes) {
        // A size entry belongs to the button kind only when all three fields agree.
        if (size.WinMaterialInfo.staticMaterialType != kind.staticMaterialType ||
            size.WinMaterialInfo.otherType != kind.otherType || size.WinMaterialInfo.materialType != kind.materialType)
            continue;
        size.hasWidth = size.hasHeight = true;
        size.minWidth = 2000; // uniform units: wider than the 1920 pixels of the program
        bFound = true;
    }
    // Without a matching entry no minimum would have been raised, and the refusal below would not
    // be put to the test.
    ASSERT_TRUE(bFound);
    m_context.setWinSizeList(sizes);
    EXPECT_EQ(addWindow(T::Button), nullptr);
    EXPECT_EQ(toasts(), QStringList("ProgramResolutionIsTQMxtqJg"));
}

TEST_F(PageSceneTest, UnknownWindowTemplateIsRefused)
{
    // The record carries no material and no channel, only template id 4711. The refusal must come
    // before anything is added to the scene or the page.
    m_pScene->createWindowFromRecord(QPointF(10, 10), {0, T::Event, false, 4711});
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(m_pPage->getWindowCount(), 0);
    EXPECT_EQ(toasts(), QStringList("OperationNotSupported"));
}

TEST_F(PageSceneTest, MaterialsBeyondTheWindowLimitAreRefusedOneByOne)
{
    const int iPicture = addPictureMaterial("p.png", 32, 18);
    ASSERT_GT(iPicture, 0);
    // 40 copies of one picture meet a limit of 32: the window is still created with the first 32,
    // and the other 8 each give their own toast.
    CProgramWindowBaseItem* pItem = addWindowWithMaterials(T::Picture, std::vector<int>(40, iPicture));
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(model(0)->getPlayItems().size(), 32);
    EXPECT_EQ(toasts(), QStringList(QVector<QString>(8, "Not more than 32 materials can be added.").toList()));
    // The resource count follows the items actually added, so the 8 refused copies are not in it.
    EXPECT_EQ(editingResources()->recordCount(iPicture), 32);

    Loomkit::CTestSeams::Instance()->clear();
    CProgramWindowBaseItem* pEvent = addWindow(T::Event, QPointF(800, 100));
    ASSERT_NE(pEvent, nullptr);
    // The channel runs from 1 to 128 and wraps: i = 127 gives 128, i = 128 gives 1 and i = 257
    // gives 2. The first 256 calls use each channel twice, so repeated channels are accepted and
    // count towards the limit; only the last call is refused.
    for (int i = 1; i <= 257; ++i)
        m_pScene->addMaterialToWindow(pEvent->getWindowId(), 0, 1 + i % 128);
    EXPECT_EQ(model(1)->getPlayItems().size(), 256);
    EXPECT_EQ(toasts(), QStringList("Not more than 256 materials can be added."));
}

TEST_F(PageSceneTest, TemplateWindowsRefuseAppsAndReplaceTheirPlaceholderOnce)
{
    const int iPlaceholder = addPictureMaterial("placeholder.png", 32, 18);
    const int iPicture = addPictureMaterial("p.png", 32, 18);
    const int iApp = addAppMaterial("a.apk");
    ASSERT_TRUE(iPlaceholder > 0 && iPicture > 0 && iApp > 0);
    CProgramWindowBaseItem* pItem = addWindowWithMaterials(T::Picture, {iPlaceholder});
    ASSERT_NE(pItem, nullptr);
    const auto pWindow = model(0);
    // The flags are set on a normal picture window, which gives it the state of a template window
    // whose only item is a placeholder.
    pWindow->setFromTemplate(true);
    pWindow->setTemplatePlaceholder(true);

    EXPECT_FALSE(m_pScene->addMaterialToWindow(pWindow->getWindowId(), iApp, 0));
    EXPECT_EQ(toasts(), QStringList("OperationNotSupported"));
    // The first picture takes the placeholder's place, so the size stays 1. The second is appended
    // and makes it 2, which shows that the replacement happens only once.
    EXPECT_TRUE(m_pScene->addMaterialToWindow(pWindow->getWindowId(), iPicture, 0));
    ASSERT_EQ(pWindow->getPlayItems().size(), 1);
    EXPECT_EQ(pWindow->getPlayItems().at(0).materialNo, iPicture);
    EXPECT_TRUE(m_pScene->addMaterialToWindow(pWindow->getWindowId(), iPicture, 0));
    EXPECT_EQ(pWindow->getPlayItems().size(), 2);
    // Replacing the placeholder must also give up its resource record.
    EXPECT_EQ(editingResources()->recordCount(iPlaceholder), 0);
}

TEST_F(PageSceneTest, OnlyTheFirstVideoWindowGetsTheAudio)
{
    // The windows stay on the page from step to step. The button does not use up the first place,
    // so the video after it still gets the audio; a later video or live video does not.
    const struct
    {
        T::Type enumType;
        bool bAudio;
    } steps[] = {{T::Button, true}, {T::Video, true}, {T::Video, false}, {T::LiveVideo, false}};
    for (const auto& step : steps) {
        ASSERT_TRUE(addWindow(step.enumType, QPointF(10, 10)));
        // The newest window is the last in the model, hence the index itemCount() - 1.
        EXPECT_EQ(model(itemCount() - 1)->isAudioEnabled(), step.bAudio) << itemCount();
    }
    m_pScene->deleteAllItems();
    while (m_pPage->getWindowCount() > 0)
        m_pPage->deleteWindowByIndex(0);
    // On an emptied page a live video window gets the audio, so the rule looks at the windows
    // present and not at those created earlier.
    ASSERT_TRUE(addWindow(T::LiveVideo));
    EXPECT_TRUE(model(0)->isAudioEnabled());
}

} // namespace Canvasmith

namespace Canvasmith {

// Without a translator tr() returns the key itself, which is what the other tests compare with.
// This one loads the English texts and checks that the keys really have wording.
TEST_F(PageSceneTest, TranslationKeysHaveEnglishWording)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/Canvasmith/Translations/Canvasmith_en.qm")));
    QCoreApplication::installTranslator(&translator);
    m_pScene->createWindowFromRecord(QPointF(10, 10), {0, ProgramWindowType::Event, false, 4711});
    // The same refusal as for the unknown template above, now seen as the translated sentence.
    EXPECT_EQ(toasts(), QStringList("This operation is not supported."));

    // Translations are looked up by class name as well as key, so a key used by both the scene and
    // the view needs an entry under each.
    const struct
    {
        const char* szContext;
        const char* szKey;
    } keys[] = {
        {"Canvasmith::CProgramPageScene", "MaximumNumberOfWindowsOnThePage"},
        {"Canvasmith::CProgramPageScene", "ProgramResolutionIsTQMxtqJg"},
        {"Canvasmith::CProgramPageScene", "InformationEARHGOGO"},
        {"Canvasmith::CProgramPageScene", "ConfirmTheDeletion"},
        {"Canvasmith::CProgramPageView", "MaximumNumberOfWindowsOnThePage"},
        {"Canvasmith::CProgramPageView", "TheMaterialTypesMustBeConsistent"},
        {"Canvasmith::CProgramPageView", "HasStartedjGqaAAtELwMGDZtd"},
        {"Canvasmith::CProgramPageView", "OperationNotSupported"},
        {"Canvasmith::CProgramPageView", "NVR"},
        {"Canvasmith::CProgramPageView", "Mismatch"},
    };
    for (const auto& key : keys) {
        // translate() returns the key when it finds no entry, so equality with the key means that
        // the wording is missing.
        const QString strText = QCoreApplication::translate(key.szContext, key.szKey);
        EXPECT_NE(strText, QString(key.szKey)) << key.szContext << " " << key.szKey;
        // The keys contain no spaces, so a space is taken as the sign of real wording. The two
        // single-word translations are named as exceptions.
        EXPECT_TRUE(strText.contains(' ') || strText == "Recorder" || strText == "Information") << key.szKey;
    }
    // Later tests in the same process expect untranslated keys again.
    QCoreApplication::removeTranslator(&translator);
}

} // namespace Canvasmith
