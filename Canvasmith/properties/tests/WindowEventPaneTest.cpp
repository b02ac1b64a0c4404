// The window pane's event-window settings: the recorder device, the
// maximum number of people and the audio prompts with their preview.
#include "CFileChooserWatch.h"
#include "model/CWindowDataContainer.h"
#include "model/DataLibrary.h"
#include "model/tests/WindowModelFixture.h"
#include "properties/CWindowPropertyWidget.h"
#include "properties/IPromptPlayer.h"

#include <CLogCapture.h>
#include <Datacourt/CSelectPictureLineEdit.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTestSeams.h>

#include <QToolButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Canvasmith;
using Datacourt::ProgramModuleNameSpace::EventResource;

namespace {

// A silent preview that remembers what it was asked to play.
class CSilentPromptPlayer : public IPromptPlayer
{
public:
    // The list is borrowed. It belongs to the fixture and has to outlive the player.
    explicit CSilentPromptPlayer(QStringList* pPlayed) : m_pPlayed(pPlayed) { }
    // Only records the path and emits no state. A test that needs a playing or stopped preview
    // emits signalStateChanged itself.
    void play(const QString& strLocalFile) override { m_pPlayed->append(strLocalFile); }

private:
    QStringList* m_pPlayed;
};

// The labels and fields that come and go with the recorder switch. maxCountLineEdit is left out
// because it stays visible when the switch is off.
const char* const kDeviceRows[] = {"ipTypeLabel",       "ipTypeComboBox",     "ipAddressLabel",
                                   "ipAddressLineEdit", "portNumberLabel",    "portNumberLineEdit",
                                   "passwordLabel",     "passwordLineEdit",   "userNameLabel",
                                   "userNameLineEdit",  "channelSelectTitle", "channelSelectLineEdit"};

class WindowEventPaneTest : public WindowStoreTest
{
protected:
    // The translator goes in before the pane is built, because the pane takes its tool tips while
    // it is constructed; RangeToolTipsShowBothLimits depends on the same thing. The dialog flag is
    // set after clear(), which first removes what an earlier test left in the seams.
    void SetUp() override
    {
        WindowStoreTest::SetUp();
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        ASSERT_TRUE(m_translator.load(QStringLiteral(":/Canvasmith/Translations/Canvasmith_en.qm")));
        QCoreApplication::installTranslator(&m_translator);
        m_pPane = std::make_unique<CWindowPropertyWidget>();
        auto pPlayer = std::make_unique<CSilentPromptPlayer>(&m_played);
        // The raw pointer has to be taken before the move, which leaves pPlayer empty. It serves
        // to emit the player's signals later.
        m_pPlayer = pPlayer.get();
        m_pPane->setPromptPlayer(std::move(pPlayer));
        m_pPane->show();
    }
    // Undoes SetUp() in reverse. The pane goes first, taking the player with it, so neither is
    // alive when the translator is removed and the store is torn down. Toasts are top-level
    // leftovers that would otherwise still be open in the next test.
    void TearDown() override
    {
        m_pPane.reset();
        QCoreApplication::removeTranslator(&m_translator);
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        Loomkit::CTestSeams::Instance()->clear();
        WindowStoreTest::TearDown();
    }

    // Stores the resource before binding, so the pane fills its fields from it. Without a resource
    // the window stays as constructed. Callers keep the returned pointer, both to hold the window
    // and to compare the model with what the fields show.
    std::shared_ptr<CWindowDataContainer> eventWindow(const EventResource* pResource = nullptr)
    {
        auto pWindow = std::make_shared<CWindowDataContainer>(1, ProgramWindowType::Event, -1);
        if (pResource)
            pWindow->setEventResource(*pResource);
        m_pPane->setWindowDataContainer(pWindow);
        return pWindow;
    }
    template<class T>
    T* child(const char* pszName) const
    {
        // findChild() matches name and type and returns null if either differs. Asking for QWidget
        // finds a row of whatever widget class.
        return m_pPane->findChild<T*>(pszName);
    }
    QLineEdit* edit(const char* pszName) const { return child<QLineEdit>(pszName); }
    // Visibility is judged relative to the pane, so it depends on the row and the parents between
    // the two, not on the pane's own window.
    bool shown(const char* pszName) const { return child<QWidget>(pszName)->isVisibleTo(m_pPane.get()); }
    // Replaces the field's text the way a paste does.
    void retype(const char* pszName, const QString& strText)
    {
        // With everything selected, insert() replaces the text in one change and validates the
        // result. The validator therefore sees "7,17," at once, not character by character as with
        // keyClicks(). A text it rejects outright does not become the field's content. Emptying
        // the field goes through the Delete key instead.
        QLineEdit* pEdit = edit(pszName);
        pEdit->setFocus();
        pEdit->selectAll();
        if (strText.isEmpty())
            QTest::keyClick(pEdit, Qt::Key_Delete);
        else
            pEdit->insert(strText);
    }
    // Returns a copy, so a record taken before an edit can be compared with one taken after it.
    static EventResource resourceOf(const CWindowDataContainer& window)
    {
        EventResource resource;
        window.getEventResource(resource);
        return resource;
    }
    void choose(const char* pszField, const QString& strPath)
    {
        // The path has to be queued before the click, because the click is what opens the chooser
        // that takes it.
        Loomkit::CTestSeams::Instance()->setNextFileName(strPath);
        QTest::mouseClick(child<Datacourt::CSelectPictureLineEdit>(pszField)->selectButton(), Qt::LeftButton);
    }

    QTranslator m_translator;
    // Declared before m_pPane, so it still exists whenever the pane and the player inside it do.
    QStringList m_played;
    // Not owned. The pane holds the player, so this pointer is valid only until TearDown() resets
    // the pane.
    IPromptPlayer* m_pPlayer = nullptr;
    std::unique_ptr<CWindowPropertyWidget> m_pPane;
};

TEST_F(WindowEventPaneTest, ChannelListsAreStoredOnlyWhenCompleteAndValid)
{
    EventResource resource;
    // A window that has a device record shows the recorder switch checked, even when just the
    // channel list differs from the defaults.
    resource.channelList = "3";
    const auto pEvent = eventWindow(&resource);
    ASSERT_TRUE(child<QCheckBox>("enableNVR")->isChecked());
    EXPECT_EQ(edit("channelSelectLineEdit")->echoMode(), QLineEdit::Normal);

    // The trailing comma makes the list incomplete but not wrong. The field keeps the text so
    // typing can go on, while the window keeps "3". Removing the comma leaves a complete list,
    // which is stored at once.
    retype("channelSelectLineEdit", QStringLiteral("7,17,"));
    EXPECT_EQ(edit("channelSelectLineEdit")->text(), QString("7,17,"));
    EXPECT_EQ(pEvent->getNVRChannels(), "3") << "still typing";
    QTest::keyClick(edit("channelSelectLineEdit"), Qt::Key_Backspace);
    EXPECT_EQ(pEvent->getNVRChannels(), "7,17");

    // Channels run from 1 to 128, so 0 and 129 lie just outside. In "7,0" and "5,129" one bad
    // number refuses the whole list; the good one is not stored on its own.
    for (const char* pszBad : {"7,0", "129", "5,129"}) {
        SCOPED_TRACE(pszBad);
        // Each round expects exactly one tool tip, so those of the round before have to go.
        Loomkit::CTestSeams::Instance()->clear();
        retype("channelSelectLineEdit", QString::fromLatin1(pszBad));
        EXPECT_EQ(pEvent->getNVRChannels(), "7,17");
        EXPECT_EQ(edit("channelSelectLineEdit")->text(), QString("7,17")) << "the stored text comes back";
        const QStringList tips = Loomkit::CTestSeams::Instance()->toolTips();
        ASSERT_EQ(tips.size(), 1);
        EXPECT_TRUE(tips[0].contains("1") && tips[0].contains("128")) << tips[0].toStdString();
    }

    // Lists are put in ascending order without duplicates: "17,7,7" comes out as "7,17", in the
    // field as well as in the window.
    resource.channelList = "17,7,7";
    pEvent->setEventResource(resource);
    m_pPane->setWindowDataContainer(pEvent);
    EXPECT_EQ(edit("channelSelectLineEdit")->text(), QString("7,17"));
    EXPECT_EQ(pEvent->getNVRChannels(), "7,17");
}

TEST_F(WindowEventPaneTest, RecorderSwitchFollowsPlayItemsAndOwnsTheDeviceRecord)
{
    EventResource resource;
    // Values that differ from the defaults, so the checks below can tell a fresh record from a
    // restored one.
    resource.ipAddress = "10.1.2.3";
    resource.channelList = "4";
    const auto pEvent = eventWindow(&resource);
    auto* pSwitch = child<QCheckBox>("enableNVR");
    ASSERT_TRUE(pSwitch->isEnabled());
    ASSERT_TRUE(pSwitch->isChecked());
    for (const char* pszRow : kDeviceRows)
        EXPECT_TRUE(shown(pszRow)) << pszRow;

    // Switching off removes the device record from the window, empties the five fields and hides
    // their rows. The people limit is not part of that record, so its field stays.
    QTest::mouseClick(pSwitch, Qt::LeftButton);
    EXPECT_FALSE(pEvent->hasEventResource());
    for (const char* pszField :
         {"ipAddressLineEdit", "portNumberLineEdit", "userNameLineEdit", "passwordLineEdit", "channelSelectLineEdit"})
        EXPECT_TRUE(edit(pszField)->text().isEmpty()) << pszField;
    for (const char* pszRow : kDeviceRows)
        EXPECT_FALSE(shown(pszRow)) << pszRow;
    EXPECT_TRUE(shown("maxCountLineEdit"));

    QTest::mouseClick(pSwitch, Qt::LeftButton);
    ASSERT_TRUE(pEvent->hasEventResource());
    EXPECT_EQ(resourceOf(*pEvent), EventResource()) << "a fresh default record";
    EXPECT_EQ(edit("portNumberLineEdit")->text(), QString::number(EventResource().portNo));
    EXPECT_EQ(edit("userNameLineEdit")->text(), QString::fromStdString(EventResource().userName));

    // A play item and a recorder exclude each other: once the window holds an item, the switch is
    // unchecked and locked. The window is bound again so that the pane takes the new item into
    // account.
    pEvent->addPlayItem(addPictureMaterial(QStringLiteral("p.png"), 10, 10), false);
    m_pPane->setWindowDataContainer(pEvent);
    EXPECT_FALSE(pSwitch->isEnabled());
    EXPECT_FALSE(pSwitch->isChecked());
    for (const char* pszRow : kDeviceRows)
        EXPECT_FALSE(shown(pszRow)) << pszRow;
}

TEST_F(WindowEventPaneTest, V6DeviceKeepsItsVersionAndAddressField)
{
    EventResource resource;
    // Both addresses are filled in, so the test can see which one the field shows and that the
    // other survives editing. With version "v6" the field belongs to ipv6Address.
    resource.ipVersion = "v6";
    resource.ipAddress = "10.0.0.9";
    resource.ipv6Address = "fe80::1";
    const auto pEvent = eventWindow(&resource);
    EXPECT_EQ(edit("ipAddressLineEdit")->text(), QString("fe80::1"));

    QLineEdit* pAddress = edit("ipAddressLineEdit");
    pAddress->setFocus();
    // Moves the caret to the end without selecting, so the typed "a" extends "fe80::1" to
    // "fe80::1a" instead of replacing it.
    pAddress->end(false);
    QTest::keyClicks(pAddress, "a");
    retype("portNumberLineEdit", QStringLiteral("9000"));
    // Typing appends to the default user name, which is why "adminx" is expected below.
    QTest::keyClicks(edit("userNameLineEdit"), "x");
    QTest::keyClicks(edit("passwordLineEdit"), "p");
    // Read once after all four edits. Changing port, user name or password must not reset the
    // version or write the shown address into ipAddress.
    const EventResource stored = resourceOf(*pEvent);
    EXPECT_EQ(stored.ipVersion, "v6");
    EXPECT_EQ(stored.ipv6Address, "fe80::1a");
    EXPECT_EQ(stored.ipAddress, "10.0.0.9");
    EXPECT_EQ(stored.portNo, 9000);
    EXPECT_EQ(stored.userName, "adminx");
    EXPECT_EQ(stored.passWord, "p");
}

TEST_F(WindowEventPaneTest, PartialAddressesAndPortsAndCountsAreNeverStored)
{
    // Valid starting values that differ from each accepted case, so a refused text that was stored
    // anyway would show.
    EventResource resource;
    resource.ipAddress = "192.168.1.20";
    resource.portNo = 554;
    const auto pEvent = eventWindow(&resource);
    pEvent->setMaxCount(300);

    struct Case
    {
        const char* pszField;
        const char* pszText;
        bool bStored;
    };
    // For each field the refused texts come first and an accepted one last, which proves that the
    // field still takes input after refusals. The refused texts cover empty parts, 256 as an
    // address part, a port or count of 0, a letter and an emptied field.
    const Case cases[] = {
        {"ipAddressLineEdit", "...", false},       {"ipAddressLineEdit", "1..2.3", false},
        {"ipAddressLineEdit", "256.1.1.1", false}, {"ipAddressLineEdit", "10.20.30.40", true},
        {"portNumberLineEdit", "", false},         {"portNumberLineEdit", "0", false},
        {"portNumberLineEdit", "x", false},        {"portNumberLineEdit", "8080", true},
        {"maxCountLineEdit", "", false},           {"maxCountLineEdit", "0", false},
        {"maxCountLineEdit", "25", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszField) + " \"" + c.pszText + "\"");
        // Taken anew in each round, because accepted cases change the record. The three bad ports
        // are compared with 554, the bad counts with 300.
        const EventResource before = resourceOf(*pEvent);
        const int iCountBefore = pEvent->getMaxCount();
        retype(c.pszField, QString::fromLatin1(c.pszText));
        const EventResource after = resourceOf(*pEvent);
        // Picks the one value the edited field stands for. std::stoi() runs only for accepted
        // cases; on "" or "x" it would throw.
        const std::string strField = c.pszField;
        if (strField == "ipAddressLineEdit")
            EXPECT_EQ(after.ipAddress, c.bStored ? std::string(c.pszText) : before.ipAddress);
        else if (strField == "portNumberLineEdit")
            EXPECT_EQ(after.portNo, c.bStored ? std::stoi(c.pszText) : before.portNo);
        else
            EXPECT_EQ(pEvent->getMaxCount(), c.bStored ? std::stoi(c.pszText) : iCountBefore);
    }
}

TEST_F(WindowEventPaneTest, PromptAudioMustBeReadableAndAtMostTenSeconds)
{
    const auto pEvent = eventWindow();
    // The file row appears only once its switch is on, and the chooser button sits in that row.
    QTest::mouseClick(child<QCheckBox>("enableTerm"), Qt::LeftButton);
    ASSERT_TRUE(pEvent->isTemperatureAudioEnabled());
    ASSERT_TRUE(shown("termAudioPath"));

    // Exactly ten seconds is still allowed; the limit is inclusive. The file of eleven seconds
    // below is the one that goes over it.
    choose("termAudioPath", writeWav(QStringLiteral("ten.wav"), 10000));
    const int iTen = pEvent->getTemperatureAudioId();
    ASSERT_GT(iTen, 0);
    // The field names the chosen file, not the stored copy.
    EXPECT_EQ(edit("termAudioPath")->text(), QStringLiteral("ten.wav"));
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().isEmpty());

    struct Case
    {
        QString strPath;
        QString strToast;
    };
    // Two different refusals, each with its own text: a readable file that is too long, and one
    // whose duration cannot be determined.
    const Case cases[] = {
        {writeWav(QStringLiteral("eleven.wav"), 11000),
         QStringLiteral("Audio upload failed: a prompt may be at most 10 seconds long.")},
        {writeFile(QStringLiteral("broken.wav"), "not a sound"),
         QStringLiteral("The audio file's duration could not be read.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strPath.toStdString());
        // Empties the toast list so that each round sees just its own, then sets the dialog flag
        // again, as SetUp() does after its clear().
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
        choose("termAudioPath", c.strPath);
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(), QStringList{c.strToast});
        // A refused file leaves the earlier choice alone, in the window as well as in the field.
        EXPECT_EQ(pEvent->getTemperatureAudioId(), iTen);
        EXPECT_EQ(edit("termAudioPath")->text(), QStringLiteral("ten.wav"));
    }
    // After one accepted and two refused files, the records still match what this single window
    // refers to.
    EXPECT_EQ(records(), referencesOf({pEvent.get()}));
}

// The audio chooser starts where the operator's files are: in the folder
// last chosen in any chooser, with no name typed.
TEST_F(WindowEventPaneTest, TheAudioChooserStartsInTheFolderLastUsedWithNoNameTyped)
{
    const auto pEvent = eventWindow();
    QTest::mouseClick(child<QCheckBox>("enableTerm"), Qt::LeftButton);
    // Choosing this file once is what makes its folder the last one used.
    const QString strChosen = writeWav(QStringLiteral("welcome.wav"), 1000);
    choose("termAudioPath", strChosen);
    ASSERT_EQ(edit("termAudioPath")->text(), QStringLiteral("welcome.wav"));

    // The watch has to exist before the click, since the chooser is opened and answered during it.
    // The button is clicked directly and not through choose(), so no further path is queued.
    CFileChooserWatch watch;
    QTest::mouseClick(child<Datacourt::CSelectPictureLineEdit>("termAudioPath")->selectButton(), Qt::LeftButton);
    ASSERT_TRUE(watch.answered()) << "the chooser opened";
    EXPECT_EQ(watch.openedIn(), QFileInfo(strChosen).absolutePath());
    // The field shows "welcome.wav" at this moment, yet the chooser must not offer that name.
    EXPECT_EQ(watch.typedName(), QString());
}

TEST_F(WindowEventPaneTest, PreviewDisablesTheListenButtonsWhilePlaying)
{
    const auto pEvent = eventWindow();
    // Each listen button is shown only while its prompt is on, so all three prompts are switched
    // on before the buttons are used.
    for (const char* pszSwitch : {"enableMask", "enableTerm", "enablePeopleCount"})
        QTest::mouseClick(child<QCheckBox>(pszSwitch), Qt::LeftButton);
    const char* const buttons[] = {"toolButtonMaskAudio", "toolButtonTermAudio", "toolButtonPeopleAudio"};

    // No people-counting audio is set yet. The click plays nothing and shows a tool tip asking for
    // a file.
    QTest::mouseClick(child<QWidget>("toolButtonPeopleAudio"), Qt::LeftButton);
    EXPECT_TRUE(m_played.isEmpty());
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toolTips(), QStringList{"Please select the audio file."});

    const int iAudio = addAudioMaterial(QStringLiteral("hello.wav"), 500);
    // Set on the window without binding it again. The next click still plays the file, so the pane
    // asks the window for the audio when the button is pressed.
    pEvent->setPeopleCountingAudioId(iAudio);
    QTest::mouseClick(child<QWidget>("toolButtonPeopleAudio"), Qt::LeftButton);
    ASSERT_EQ(m_played, QStringList{findMaterial(iAudio)->getPorgramResourceFilePathQString()});

    // The silent player reports no state of its own, so the test plays its part. One playing
    // prompt locks the three buttons together, not just the one that was clicked.
    emit m_pPlayer->signalStateChanged(QMediaPlayer::PlayingState);
    for (const char* pszButton : buttons)
        EXPECT_FALSE(child<QWidget>(pszButton)->isEnabled()) << pszButton;
    // Qt delivers no click to a disabled button, so the list stays at one entry.
    QTest::mouseClick(child<QWidget>("toolButtonPeopleAudio"), Qt::LeftButton);
    EXPECT_EQ(m_played.size(), 1) << "no second click while it plays";
    emit m_pPlayer->signalStateChanged(QMediaPlayer::StoppedState);
    for (const char* pszButton : buttons)
        EXPECT_TRUE(child<QWidget>(pszButton)->isEnabled()) << pszButton;
}

TEST_F(WindowEventPaneTest, PromptSwitchesStoreTheFlagAndShowTheFileRow)
{
    const auto pEvent = eventWindow();
    // The label, the path field and the listen button form one row and have to appear and vanish
    // together.
    for (const char* pszRow : {"lableMaskAudioPath", "MaskAudioPath", "toolButtonMaskAudio"})
        EXPECT_FALSE(shown(pszRow)) << pszRow;
    QTest::mouseClick(child<QCheckBox>("enableMask"), Qt::LeftButton);
    EXPECT_TRUE(pEvent->isMaskAudioEnabled());
    // The prompts have separate flags; switching the mask prompt on must not touch the temperature
    // one.
    EXPECT_FALSE(pEvent->isTemperatureAudioEnabled());
    for (const char* pszRow : {"lableMaskAudioPath", "MaskAudioPath", "toolButtonMaskAudio"})
        EXPECT_TRUE(shown(pszRow)) << pszRow;
    // Binding the same window again fills the pane from the model, so the checked switch and the
    // visible row come from the stored flag and not from the click.
    m_pPane->setWindowDataContainer(pEvent);
    EXPECT_TRUE(child<QCheckBox>("enableMask")->isChecked());
    EXPECT_TRUE(shown("MaskAudioPath"));
}

TEST_F(WindowEventPaneTest, RecorderPasswordIsEchoedAsBulletsAndNeverLogged)
{
    // Opened before the window is created and bound, so that those steps are captured too. The
    // validity check matters because a capture that recorded nothing would let the search below
    // pass.
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());

    const QString strSecret = QStringLiteral("Rec0rder-9f3e");
    EventResource resource;
    const auto pEvent = eventWindow(&resource);
    EXPECT_EQ(edit("passwordLineEdit")->echoMode(), QLineEdit::Password);
    // Typed key by key, so the field reports every partial password on the way, not just the
    // finished one.
    QTest::keyClicks(edit("passwordLineEdit"), strSecret);
    EXPECT_EQ(resourceOf(*pEvent).passWord, strSecret.toStdString()) << "the terminal needs it";
    // Everything else that logs on the way: a refused channel list, an
    // unknown prompt material, a rebinding and the switch going off and on.
    retype("channelSelectLineEdit", QStringLiteral("500"));
    // An id for which this test adds no material, so the listen button has to deal with a prompt
    // that cannot be found.
    pEvent->setMaskAudioId(4711);
    QTest::mouseClick(child<QWidget>("toolButtonMaskAudio"), Qt::LeftButton);
    m_pPane->setWindowDataContainer(pEvent);
    // The first click drops the record that holds the password, the second creates a default one.
    QTest::mouseClick(child<QCheckBox>("enableNVR"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>("enableNVR"), Qt::LeftButton);
    const QByteArray text = log.text().toUtf8();
    // Without at least one logged line, the check that the password is absent would prove nothing.
    EXPECT_FALSE(text.isEmpty()) << "something was logged";
    EXPECT_FALSE(text.contains(strSecret.toUtf8()));
    // Tool tips and toasts are text on the screen, so they are searched as well as the log.
    for (const QString& strShown :
         Loomkit::CTestSeams::Instance()->toolTips() + Loomkit::CTestSeams::Instance()->toasts())
        EXPECT_FALSE(strShown.contains(strSecret));
}

} // namespace

namespace {

// Global because a Qt message handler is a plain function pointer and cannot carry a list of its
// own.
QStringList g_argWarnings;

// Qt warns with "QString::arg" in the message when a text has no place-holder left for an
// argument. While this handler is installed, other messages are dropped.
void collectArgWarnings(QtMsgType, const QMessageLogContext&, const QString& strMessage)
{
    if (strMessage.contains(QLatin1String("QString::arg")))
        g_argWarnings.append(strMessage);
}

} // namespace

// Every range tool tip shows both limits, in English and, without any
// translation installed, after its bare key; no text lacks a place-holder.
TEST_F(WindowEventPaneTest, RangeToolTipsShowBothLimits)
{
    // For each field, the tool tip expected with the English translation and the one expected
    // without a translator. The limits have to be readable in both.
    const struct
    {
        const char* pszField;
        const char* pszEnglish;
        const char* pszKey;
    } cases[] = {
        {"maxCountLineEdit", "Maximum number of people [1~99999999]", "TheMaximumNumberOfPefuTETGkG1~99999999"},
        {"portNumberLineEdit", "Port range [1~65535]", "ThePortNumberRangeIs1~65535"},
        {"userNameLineEdit", "User name: 1 to 16 characters", "UserNameLengthRangesFrom1To16"},
        {"passwordLineEdit", "Password: 1 to 16 characters", "PasswordLength1To16Characters"},
    };
    g_argWarnings.clear();
    // The handler covers just the two constructions, where the texts are put together, and the
    // previous one is back before the first check. The order matters: the first pane is built with
    // the translator installed, the second after its removal. TearDown() removes the translator
    // again, which Qt answers with false and no other effect.
    const QtMessageHandler previous = qInstallMessageHandler(collectArgWarnings);
    auto pEnglish = std::make_unique<CWindowPropertyWidget>();
    QCoreApplication::removeTranslator(&m_translator);
    auto pBare = std::make_unique<CWindowPropertyWidget>();
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_argWarnings, QStringList());
    for (const auto& c : cases) {
        // The translator is gone by now, yet this pane still shows English, because its tool tips
        // were set when it was built.
        EXPECT_EQ(pEnglish->findChild<QLineEdit*>(c.pszField)->toolTip(), QString(c.pszEnglish)) << c.pszField;
        EXPECT_EQ(pBare->findChild<QLineEdit*>(c.pszField)->toolTip(), QString(c.pszKey)) << c.pszField;
    }
}

// A stored prompt shows its file's name when the window is shown again, and
// the chooser buttons draw their whole picture.
TEST_F(WindowEventPaneTest, PromptFieldsShowTheFileNameAndTheChooserButtonsTheirPicture)
{
    const auto pEvent = eventWindow();
    // The id and the flag go straight into the window before it is bound again, so the field can
    // take the name only from the stored material and not from a chooser.
    pEvent->setMaskAudioId(addAudioMaterial(QStringLiteral("door bell.wav"), 500));
    pEvent->setMaskAudioEnabled(true);
    m_pPane->setWindowDataContainer(pEvent);
    EXPECT_EQ(edit("MaskAudioPath")->text(), QStringLiteral("door bell.wav"));

    // One audio field and one picture field, so both uses of the chooser widget are covered.
    for (const char* pszField : {"MaskAudioPath", "bgPictureLineEdit"}) {
        auto* pField = child<Datacourt::CSelectPictureLineEdit>(pszField);
        ASSERT_NE(pField, nullptr) << pszField;
        QWidget* pButton = pField->selectButton();
        // grab() renders the button as it is drawn on screen. The fixed 32-bit format lets pixel()
        // be read the same way whatever format the platform delivers.
        const QImage image = pButton->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The extent of what differs from the button's ground.
        const QRgb ground = image.pixel(0, 0);
        // Starts empty and grows to the smallest rectangle around every pixel whose grey value
        // differs from the corner pixel by more than 40 of 255. Pixels at (3, 4) and (10, 9) would
        // give a rectangle 8 wide and 6 high.
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (std::abs(qGray(image.pixel(x, y)) - qGray(ground)) > 40)
                    ink |= QRect(x, y, 1, 1);
        // The picture has to span at least half the width and a third of the height; on a button
        // of 30 by 24 that is 15 by 8. A clipped picture falls short, and a blank button leaves
        // the rectangle empty with a width of 0.
        EXPECT_GE(ink.width(), image.width() / 2) << pszField;
        EXPECT_GE(ink.height(), image.height() / 3) << pszField;
    }
}
