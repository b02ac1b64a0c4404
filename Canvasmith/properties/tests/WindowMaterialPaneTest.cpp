// The window pane's pictures, icons and app packages, with the material
// store of a program folder: imports behind the busy overlay, the
// normal/alarm toggle and the editing-resource record.
#include "model/CWindowDataContainer.h"
#include "model/DataLibrary.h"
#include "model/tests/WindowModelFixture.h"
#include "properties/CWindowPropertyWidget.h"

#include <Datacourt/CSelectPictureLineEdit.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTestSeams.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Canvasmith;

namespace {

// The base fixture supplies the program folder and the material store; this one adds the pane.
// Tests put files into the folder, choose them through the pane's fields and then compare window,
// store and record.
class WindowMaterialPaneTest : public WindowStoreTest
{
protected:
    void SetUp() override
    {
        WindowStoreTest::SetUp();
        Loomkit::CTestSeams::Instance()->clear();
        // With this set, choose() can hand a file name to the pane instead of a file dialog
        // waiting for somebody to answer it.
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        // Held by pointer and built only now, so that it comes after the store is set up and
        // TearDown can destroy it before the store goes.
        m_pPane = std::make_unique<CWindowPropertyWidget>();
        m_pPane->show();
    }
    void TearDown() override
    {
        // The pane goes first, while the store and the window model it works on are still there;
        // the base TearDown comes last for the same reason.
        m_pPane.reset();
        // A toast still on the screen is closed here so that it is not found among the visible
        // ones in the next test.
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        Loomkit::CTestSeams::Instance()->clear();
        WindowStoreTest::TearDown();
    }

    // Makes a new window and binds it, replacing the one bound before. Tests that set pictures on
    // the window afterwards bind it again so that the fields show them.
    std::shared_ptr<CWindowDataContainer> bind(ProgramWindowType::Type enumType)
    {
        auto pWindow = std::make_shared<CWindowDataContainer>(1, enumType, -1);
        m_pPane->setWindowDataContainer(pWindow);
        return pWindow;
    }
    template<class T>
    T* child(const char* pszName) const
    {
        return m_pPane->findChild<T*>(pszName);
    }
    Datacourt::CSelectPictureLineEdit* field(const char* pszName) const
    {
        return child<Datacourt::CSelectPictureLineEdit>(pszName);
    }
    bool shown(const char* pszName) const { return child<QWidget>(pszName)->isVisibleTo(m_pPane.get()); }
    // The name must be set before the click, because the click asks for it. The tests read the
    // window right after this returns, so an import has to be finished by then.
    void choose(const char* pszField, const QString& strPath)
    {
        Loomkit::CTestSeams::Instance()->setNextFileName(strPath);
        QTest::mouseClick(field(pszField)->selectButton(), Qt::LeftButton);
    }
    void clear(const char* pszField) { QTest::mouseClick(field(pszField)->clearButton(), Qt::LeftButton); }
    // Finds the row by the sub-window kind stored with it, not by its text. If no row matches, the
    // selection silently stays as it was, so a test should check that the expected field is shown.
    void selectSubWindow(SubWindowType::Type enumType)
    {
        auto* pList = child<QListWidget>("contentListWidget");
        for (int i = 0; i < pList->count(); ++i)
            if (pList->item(i)->data(Qt::UserRole).toInt() == enumType)
                pList->setCurrentItem(pList->item(i));
    }
    static size_t materialCount() { return materialStore()->getAllResourceInfo().size(); }
    static QStringList toasts() { return Loomkit::CTestSeams::Instance()->toasts(); }

    std::unique_ptr<CWindowPropertyWidget> m_pPane;
};

// Choosing a file the store already holds gives the window the known id. The store's size stays
// the same, and no message is shown.
TEST_F(WindowMaterialPaneTest, StoredFileAddsNoMaterialAndTheWindowRefersToIt)
{
    const int iKnown = addPictureMaterial(QStringLiteral("sky.png"), 40, 30);
    ASSERT_GT(iKnown, 0);
    const auto pClock = bind(ProgramWindowType::Clock);
    const size_t nMaterials = materialCount();
    choose("bgPictureLineEdit", folder() + QStringLiteral("/sky.png"));
    EXPECT_EQ(pClock->getBackgroundPictureId(), iKnown);
    EXPECT_EQ(materialCount(), nMaterials);
    EXPECT_EQ(field("bgPictureLineEdit")->text(), QString("sky.png"));
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(WindowMaterialPaneTest, NewFileIsImportedAndAppliedOnTheGuiThreadAfterTheOverlay)
{
    // The same base name under another path: the store names the copy.
    const int iOther = addPictureMaterial(QStringLiteral("sky.png"), 20, 20);
    ASSERT_GT(iOther, 0);
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("new")));
    // Another folder and another size make this a different picture with the same file name, so
    // matching by name alone would wrongly give the id of the first one.
    const QString strPath = writePng(QStringLiteral("new/sky.png"), 30, 20);
    const auto pCountdown = bind(ProgramWindowType::Countdown);
    QThread* pSignalThread = nullptr;
    // The direct connection runs the lambda in the thread that sends the signal. A queued one
    // would move it to the window's own thread and hide a change made from a worker. If no signal
    // comes, the pointer stays null and the check fails too.
    QObject::connect(
        pCountdown.get(), &CWindowDataContainer::signalBackgroundPictureChanged, pCountdown.get(),
        [&pSignalThread](int) { pSignalThread = QThread::currentThread(); }, Qt::DirectConnection);
    const size_t nMaterials = materialCount();

    choose("bgPictureLineEdit", strPath);
    const int iNew = pCountdown->getBackgroundPictureId();
    ASSERT_GT(iNew, 0);
    EXPECT_NE(iNew, iOther);
    EXPECT_EQ(materialCount(), nMaterials + 1);
    EXPECT_EQ(pSignalThread, QThread::currentThread()) << "the model is changed on the GUI thread only";
    // Right after choosing, the field shows the file's own name. The store already has a sky.png
    // and may name its copy differently, and that name appears only after the next binding.
    EXPECT_EQ(field("bgPictureLineEdit")->text(), QString("sky.png")) << "the chosen file name";

    m_pPane->setWindowDataContainer(pCountdown);
    EXPECT_EQ(field("bgPictureLineEdit")->text(), findMaterial(iNew)->getNameIncludeSuffixQString())
        << "after binding, the stored name with suffix";
}

TEST_F(WindowMaterialPaneTest, PictureOverTheLimitsShowsTheStoreMessageAndChangesNothing)
{
    const int iOld = addPictureMaterial(QStringLiteral("old.png"), 20, 20);
    const auto pButton = bind(ProgramWindowType::Button);
    pButton->setBackgroundPictureId(iOld);
    // Bound again so that the field shows old.png, which is the text that must still be there
    // after the refusal.
    m_pPane->setWindowDataContainer(pButton);
    const QString strPath = writePng(QStringLiteral("wide.png"), 7681, 2);
    QString strMessage;
    // For this picture, 7681 pixels wide, the call returns false and fills strMessage. The toast
    // below must repeat that text word for word.
    ASSERT_FALSE(Datacourt::ProgramResourceFunction::isPicResOverLimit(strPath, strMessage));
    const size_t nMaterials = materialCount();

    choose("bgPictureLineEdit", strPath);
    EXPECT_EQ(toasts(), QStringList{strMessage});
    EXPECT_EQ(pButton->getBackgroundPictureId(), iOld);
    // A picture refused for its size leaves the field as it was. This differs from an import the
    // store refuses, which empties the field.
    EXPECT_EQ(field("bgPictureLineEdit")->text(), QString("old.png"));
    EXPECT_EQ(materialCount(), nMaterials);
}

// The window's picture chooser refuses what the page's chooser and the
// Import button refuse: pictures cut short, a text named as a picture, a
// folder named as one and a link to an endless device.
TEST_F(WindowMaterialPaneTest, TornPicturesAndWhatIsNoPictureAreRefused)
{
    // Encodes a picture in memory and writes only the first half of its bytes. The header is there
    // and looks right, so a check of the header or the suffix alone would accept the file.
    const auto half = [this](const char* pszName, const char* pszFormat) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, pszFormat));
        return writeFile(QString::fromLatin1(pszName), bytes.left(bytes.size() / 2));
    };
    const QString strFolder = folder() + QStringLiteral("/folder.png");
    ASSERT_TRUE(QDir().mkpath(strFolder));
    const QString strZero = folder() + QStringLiteral("/zero.jpg");
    // Reading this link never comes to an end, so the pane must refuse it without trying to load
    // the whole file. A mistake here shows as a test that hangs.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), strZero));
    const int iOld = addPictureMaterial(QStringLiteral("old.png"), 20, 20);
    const auto pClock = bind(ProgramWindowType::Clock);
    pClock->setBackgroundPictureId(iOld);
    m_pPane->setWindowDataContainer(pClock);
    for (const QString& strPath : {half("half.png", "PNG"), half("half.jpg", "JPG"), half("half.bmp", "BMP"),
                                   writeFile(QStringLiteral("text.png"), "words"), strFolder, strZero}) {
        SCOPED_TRACE(strPath.toStdString());
        // Toasts add up over the loop; clearing them lets each file be checked for exactly one
        // message.
        Loomkit::CTestSeams::Instance()->clear();
        const size_t nMaterials = materialCount();
        choose("bgPictureLineEdit", strPath);
        EXPECT_EQ(toasts(), QStringList{QStringLiteral("The picture cannot be read.")});
        EXPECT_EQ(pClock->getBackgroundPictureId(), iOld);
        EXPECT_EQ(materialCount(), nMaterials);
    }
}

// The picture itself can be read, so it passes the pane's own check and is turned down later by
// the store. The field is emptied, but the window keeps its old picture id.
TEST_F(WindowMaterialPaneTest, RefusedImportShowsTheReasonEmptiesTheFieldAndKeepsTheId)
{
    const int iOld = addPictureMaterial(QStringLiteral("old.png"), 20, 20);
    const auto pEvent = bind(ProgramWindowType::Event);
    pEvent->setBackgroundPictureId(iOld);
    m_pPane->setWindowDataContainer(pEvent);
    // A readable picture under a suffix that is no material kind.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");

    choose("bgPictureLineEdit", writeFile(QStringLiteral("odd.xyz"), png));
    const QStringList shown = toasts();
    // Exactly one toast must come: a fixed first line with the file name, then the store's reason
    // on the next line. The reason's wording is left open and only has to be there.
    ASSERT_EQ(shown.size(), 1);
    const QString strHead = QStringLiteral("Add material odd.xyz failed.\n");
    EXPECT_TRUE(shown[0].startsWith(strHead)) << shown[0].toStdString();
    EXPECT_GT(shown[0].size(), strHead.size()) << "the store's reason follows";
    EXPECT_TRUE(field("bgPictureLineEdit")->text().isEmpty());
    EXPECT_EQ(pEvent->getBackgroundPictureId(), iOld);
}

// Binding alone can change the model: a button with no picture gets the store's first background.
// The other three kinds keep id 0 and an empty field, though the same picture is on offer.
TEST_F(WindowMaterialPaneTest, OnlyAButtonWithoutPictureTakesTheStoresFirstBackground)
{
    const int iFirst = addPictureMaterial(QStringLiteral("first.png"), 20, 20);
    // Makes sure the store counts the new picture as its first background; otherwise the button
    // would take another id and the failure would be hard to read.
    ASSERT_EQ(materialStore()->getFirstBackgroundPictureInfo().lock()->id(), iFirst);
    const auto pButton = bind(ProgramWindowType::Button);
    EXPECT_EQ(pButton->getBackgroundPictureId(), iFirst);
    EXPECT_EQ(field("bgPictureLineEdit")->text(), QString("first.png"));
    // The picture taken by default counts as used, just like one the operator chose, so it must be
    // in the record as well.
    EXPECT_EQ(records(), referencesOf({pButton.get()}));
    for (auto enumType : {ProgramWindowType::Clock, ProgramWindowType::Countdown, ProgramWindowType::Event}) {
        const auto pWindow = bind(enumType);
        EXPECT_EQ(pWindow->getBackgroundPictureId(), 0) << enumType;
        EXPECT_TRUE(field("bgPictureLineEdit")->text().isEmpty()) << enumType;
    }
}

// The normal and alarm buttons decide which picture row is visible and which picture the canvas
// gets. This choice belongs to the pane and is not kept with the window, so each binding goes back
// to normal.
TEST_F(WindowMaterialPaneTest, StatusButtonsSwitchTheRowAndTheCanvasPictureAndBindingStartsOnNormal)
{
    const int iNormal = addPictureMaterial(QStringLiteral("calm.png"), 20, 20);
    const int iAlarm = addPictureMaterial(QStringLiteral("alarm.png"), 20, 20);
    const auto pEvent = bind(ProgramWindowType::Event);
    pEvent->setBackgroundPictureId(iNormal);
    pEvent->setAlarmBackgroundPictureId(iAlarm);
    m_pPane->setWindowDataContainer(pEvent);
    // The spy starts after the binding, so the first signal it holds comes from the click on the
    // alarm button.
    QSignalSpy shownPicture(pEvent.get(), &CWindowDataContainer::signalBackgroundPictureChanged);
    EXPECT_TRUE(child<QPushButton>("m_pNormalBtn")->isChecked());
    EXPECT_TRUE(shown("bgPictureLineEdit"));
    EXPECT_FALSE(shown("bgAlarmPictureLineEdit"));
    EXPECT_EQ(field("bgAlarmPictureLineEdit")->text(), QString("alarm.png"));

    QTest::mouseClick(child<QPushButton>("m_pAbnormalBtn"), Qt::LeftButton);
    ASSERT_EQ(shownPicture.count(), 1);
    // takeFirst also removes the signal, so the next click can again be checked for a count of
    // one.
    EXPECT_EQ(shownPicture.takeFirst().at(0).toInt(), iAlarm);
    EXPECT_FALSE(shown("bgPictureTitle"));
    EXPECT_FALSE(shown("bgPictureLineEdit"));
    EXPECT_TRUE(shown("bgAlarmPictureTitle"));
    EXPECT_TRUE(shown("bgAlarmPictureLineEdit"));
    EXPECT_EQ(pEvent->getAlarmPicturePath(), pEvent->getBackgroundPicturePath()) << "the canvas shows the alarm";

    QTest::mouseClick(child<QPushButton>("m_pNormalBtn"), Qt::LeftButton);
    ASSERT_EQ(shownPicture.count(), 1);
    EXPECT_EQ(shownPicture.takeFirst().at(0).toInt(), iNormal);
    EXPECT_TRUE(shown("bgPictureLineEdit"));
    EXPECT_FALSE(shown("bgAlarmPictureLineEdit"));

    // The pane is left on alarm on purpose; otherwise the binding below would find it on normal
    // already and prove nothing.
    QTest::mouseClick(child<QPushButton>("m_pAbnormalBtn"), Qt::LeftButton);
    shownPicture.clear();
    m_pPane->setWindowDataContainer(pEvent);
    EXPECT_TRUE(child<QPushButton>("m_pNormalBtn")->isChecked());
    EXPECT_FALSE(child<QPushButton>("m_pAbnormalBtn")->isChecked());
    ASSERT_FALSE(shownPicture.isEmpty());
    // Binding may send more than one picture signal. Only the last one decides what the canvas
    // shows, so only that one is checked.
    EXPECT_EQ(shownPicture.last().at(0).toInt(), iNormal);
    EXPECT_TRUE(shown("bgPictureLineEdit"));
    EXPECT_FALSE(shown("bgAlarmPictureLineEdit"));
}

TEST_F(WindowMaterialPaneTest, AppPackageBecomesTheWindowsSingleMaterial)
{
    const auto pApp = bind(ProgramWindowType::App);
    EXPECT_TRUE(shown("materialLineEdit"));
    // The content is a few bytes and not a whole package, which is enough for the store to take
    // the file as an app material.
    choose("materialLineEdit", writeFile(QStringLiteral("kiosk.apk"), "PK\x03\x04 app package"));
    const int iApp = pApp->getAppMaterialId();
    ASSERT_GT(iApp, 0);
    // The package is held as a play item of the window, and there must be just one.
    EXPECT_EQ(pApp->getPlayItems().size(), 1);
    EXPECT_EQ(field("materialLineEdit")->text(), QString("kiosk.apk"));
    EXPECT_EQ(records(), referencesOf({pApp.get()}));

    m_pPane->setWindowDataContainer(pApp);
    EXPECT_EQ(field("materialLineEdit")->text(), findMaterial(iApp)->getNameIncludeSuffixQString());
    EXPECT_FALSE(field("materialLineEdit")->clearButton()->isVisibleTo(m_pPane.get())) << "a package is not cleared";
}

// The record must follow every choose, replace and clear. An id left behind after a replacement,
// or a new one not entered, makes it differ from what the window refers to.
TEST_F(WindowMaterialPaneTest, RecordHoldsExactlyTheIdsInUseThroughChooseReplaceAndClear)
{
    const auto pEvent = bind(ProgramWindowType::Event);
    // Works out the expected record from the window's present state, so each step can be checked
    // without listing ids by hand.
    const auto expectBalanced = [&](const char* pszStep) {
        EXPECT_EQ(records(), referencesOf({pEvent.get()})) << pszStep;
    };
    choose("bgPictureLineEdit", writePng(QStringLiteral("a.png"), 10, 10));
    expectBalanced("background chosen");
    choose("bgPictureLineEdit", writePng(QStringLiteral("b.png"), 10, 10));
    expectBalanced("background replaced");
    clear("bgPictureLineEdit");
    EXPECT_EQ(pEvent->getBackgroundPictureId(), 0);
    expectBalanced("background cleared");

    // The icon field belongs to the selected sub-window, so the mask icon has to be selected
    // before its picture can be chosen.
    selectSubWindow(SubWindowType::MaskIcon);
    ASSERT_TRUE(shown("IconPicSelectLineEdit"));
    choose("IconPicSelectLineEdit", writePng(QStringLiteral("mask.png"), 10, 10));
    EXPECT_GT(pEvent->getSubWindowIcon(SubWindowType::MaskIcon), 0);
    EXPECT_EQ(field("IconPicSelectLineEdit")->text(), QString("mask.png"));
    expectBalanced("icon chosen");
    choose("IconPicSelectLineEdit", writePng(QStringLiteral("mask2.png"), 10, 10));
    expectBalanced("icon replaced");
    clear("IconPicSelectLineEdit");
    EXPECT_EQ(pEvent->getSubWindowIcon(SubWindowType::MaskIcon), 0);
    expectBalanced("icon cleared");

    QTest::mouseClick(child<QWidget>("enableMask"), Qt::LeftButton);
    choose("MaskAudioPath", writeWav(QStringLiteral("wear.wav"), 1000));
    EXPECT_GT(pEvent->getMaskAudioId(), 0);
    expectBalanced("audio chosen");
    choose("MaskAudioPath", writeWav(QStringLiteral("wear2.wav"), 1000));
    expectBalanced("audio replaced");
    clear("MaskAudioPath");
    // An empty mask audio is -1, while an empty picture or icon is 0. Code that tests for "none"
    // must keep the two apart.
    EXPECT_EQ(pEvent->getMaskAudioId(), -1);
    expectBalanced("audio cleared");

    // The editor frame's picture for the window, then none.
    const int iPicked = addPictureMaterial(QStringLiteral("picked.png"), 10, 10);
    // This way in takes a material id and opens no chooser, yet it must update the window, the
    // field and the record just as a choice in the pane does. Id 0 takes the picture away.
    m_pPane->setBackgroundPicture(iPicked);
    EXPECT_EQ(pEvent->getBackgroundPictureId(), iPicked);
    EXPECT_EQ(field("bgPictureLineEdit")->text(), QString("picked.png"));
    expectBalanced("frame set a picture");
    m_pPane->setBackgroundPicture(0);
    EXPECT_TRUE(field("bgPictureLineEdit")->text().isEmpty());
    expectBalanced("frame cleared the picture");
    // Picture, icon and audio have all been cleared by now, so any id still here was left over
    // from an earlier step.
    EXPECT_TRUE(records().empty());
}

TEST_F(WindowMaterialPaneTest, TemplateIconChooserWithoutIconMaterialStillOpens)
{
    // The window is made by hand because bind() would show it to the pane before the template flag
    // is set.
    const auto pEvent = std::make_shared<CWindowDataContainer>(1, ProgramWindowType::Event, -1);
    pEvent->setFromTemplate(true);
    m_pPane->setWindowDataContainer(pEvent);
    selectSubWindow(SubWindowType::TemperatureIcon);
    // The icon starts at 0 and this test adds no icon material, so the chooser has no present icon
    // to start from and must cope with that.
    ASSERT_EQ(pEvent->getSubWindowIcon(SubWindowType::TemperatureIcon), 0);
    choose("IconPicSelectLineEdit", writePng(QStringLiteral("thermo.png"), 10, 10));
    EXPECT_GT(pEvent->getSubWindowIcon(SubWindowType::TemperatureIcon), 0)
        << "the dialog opened and the icon was taken";
}

} // namespace
