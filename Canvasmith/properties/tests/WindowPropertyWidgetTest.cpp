// The window pane's frame: the controls set up from the page capability,
// the groups each window kind shows (pane mask and touch availability) and
// the binding.
#include "CTestProgramContext.h"
#include "model/CWindowDataContainer.h"
#include "model/tests/WindowModelFixture.h"
#include "properties/CWindowPropertyWidget.h"

#include <Datacourt/ProgramType.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTranslator>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace Canvasmith;

namespace {

// The rows of each pane-mask bit that the binding shows.
const std::map<int, std::vector<std::string>> kRowsOfBit = {
    {0x40, {"muteTitle", "enableAudioCheckBox"}},
    {0x80, {"bgPictureTitle", "bgPictureLineEdit"}},
    {0x100, {"materialTitle", "materialLineEdit"}},
    {0x400, {"contentListWidget"}},
    {0x800, {"terminationTimeTitle", "terminationDateTimeEdit", "unitTitle", "unitComboBox"}},
    {0x20000, {"eventPropertyTitle",
               "nvrTitle",
               "enableNVR",
               "ipTypeLabel",
               "ipTypeComboBox",
               "ipAddressLabel",
               "ipAddressLineEdit",
               "portNumberLabel",
               "portNumberLineEdit",
               "userNameLabel",
               "userNameLineEdit",
               "passwordLabel",
               "passwordLineEdit",
               "channelSelectTitle",
               "channelSelectLineEdit",
               "maxCountLabel",
               "maxCountLineEdit",
               "labelVoicePrompt",
               "frameVoicePrompt",
               "labelStatus",
               "m_pNormalBtn",
               "m_pAbnormalBtn",
               "bgAlarmPictureTitle",
               "bgAlarmPictureLineEdit"}},
};
// Expected for every window type, whatever the other mask bits say.
const std::vector<std::string> kWindowRows = {"windowPropertyTitle", "windowNameTitle",        "windowNameLineEdit",
                                              "windowPositionTitle", "windowPositionXSpinBox", "windowPositionYSpinBox",
                                              "windowSizeTitle",     "windowWidthSpinBox",     "windowHeightSpinBox"};
// These rows follow the program type and the material kind and not the pane mask, so they have no
// entry in the table of mask bits.
const std::vector<std::string> kTouchRows = {"windowTypeTitle",      "windowTypeComboBox",      "eventTypeTitle",
                                             "switchingMethodTitle", "switchingMethodComboBox", "switchToTitle",
                                             "switchToComboBox"};
// Shown only while play items are selected.
const std::vector<std::string> kPlayItemRows = {"playPropertyTitle",
                                                "durationTypeTitle",
                                                "durationTypeComboBox",
                                                "playDurationTitle",
                                                "playDurationSpinBox",
                                                "pageTimeTitle",
                                                "pageTimeSpinBox",
                                                "switchEffectTitle",
                                                "switchEffectComboBox",
                                                "scrollingDirectionTitle",
                                                "scrollingDirectionComboBox",
                                                "scrollingSpeedTitle",
                                                "scrollingSpeedSpinBox",
                                                "textPropertyTitle",
                                                "fontSizeTitle",
                                                "fontSizeSpinBox",
                                                "fontColorTitle",
                                                "fontColorLabel",
                                                "bgColorTitle",
                                                "bgColorLabel",
                                                "backgroundTransparencyTitle",
                                                "backgroundTransparencySpinBox"};
// Shown only for a selected sub-window (and the countdown's own).
const std::vector<std::string> kSubWindowRows = {
    "layoutStyleTitle",           "layoutStyleComboBox",     "saveTemplateBtn",       "clockStyleTitle",
    "clockStyleComboBox",         "SubwindowIconTitle",      "IconPicSelectLineEdit", "contentFontSizeTitle",
    "contentFontSizeSpinBox",     "contentFontColorTitle",   "contentFontColorLabel", "contentFontAlarmColorTitle",
    "contentAlarmFontColorLabel", "contentBackColorTitle",   "contentBackColorLabel", "contentPositionTitle",
    "contentPositionXSpinBox",    "contentPositionYSpinBox", "contentSizeTitle",      "contentWidthSpinBox",
    "contentHeightSpinBox"};

// Event rows that follow the recorder switch and the normal/alarm toggle.
const char* const kEventRowsHiddenAtStart[] = {
    "ipTypeLabel",        "ipTypeComboBox",        "ipAddressLabel",      "ipAddressLineEdit",     "portNumberLabel",
    "portNumberLineEdit", "userNameLabel",         "userNameLineEdit",    "passwordLabel",         "passwordLineEdit",
    "channelSelectTitle", "channelSelectLineEdit", "bgAlarmPictureTitle", "bgAlarmPictureLineEdit"};

// The pane is never shown in these tests; visibility is asked relative to the pane, which works
// without a window on screen. Each binding reuses the same pane, so rows left over from an earlier
// window would be noticed.
class WindowPaneTest : public WindowGeometryTest
{
protected:
    bool shown(const std::string& strName) const
    {
        QWidget* pWidget = m_pane.findChild<QWidget*>(QString::fromStdString(strName));
        EXPECT_NE(pWidget, nullptr) << strName;
        // A name missing from the form is reported as a failure by the check above and then counts
        // as hidden, so the loop over the other names goes on.
        return pWidget && pWidget->isVisibleTo(&m_pane);
    }
    template<class T>
    T* child(const char* pszName) const
    {
        return m_pane.findChild<T*>(pszName);
    }
    // The caller must hold the returned pointer while it expects the pane to follow the window,
    // because the pane does not keep an expired window bound.
    std::shared_ptr<CWindowDataContainer> bindNew(ProgramWindowType::Type enumType)
    {
        auto pWindow = std::make_shared<CWindowDataContainer>(1, enumType, -1);
        m_pane.setWindowDataContainer(pWindow);
        return pWindow;
    }

    CWindowPropertyWidget m_pane;
};

// Both directions are checked: each row the mask calls for is shown, and each other row in the
// lists is hidden. A new row in the form is covered only once its name is added to one of these
// lists.
TEST_F(WindowPaneTest, EveryWindowTypeShowsExactlyTheRowsOfItsPaneMask)
{
    // Types without an entry are expected to have the mask 0x1, the window's own rows. In 0x47 for
    // type 4, the bit 0x40 adds the mute rows, while 0x2 and 0x4 add nothing until play items are
    // selected.
    const std::map<int, int> kMasks = {{2, 0x83},  {3, 0x17}, {4, 0x47},   {5, 0x5},    {6, 0xF},  {7, 0x27},
                                       {8, 0x101}, {9, 0x45}, {11, 0x681}, {12, 0x881}, {15, 0x7}, {18, 0x20481}};
    for (int iType = 0; iType <= 18; ++iType) {
        SCOPED_TRACE("window type " + std::to_string(iType));
        const auto found = kMasks.find(iType);
        const int iMask = found == kMasks.end() ? 0x1 : found->second;
        const auto pWindow = bindNew(static_cast<ProgramWindowType::Type>(iType));
        // The model's mask is checked on its own, so a wrong mask can be told apart from a pane
        // that misreads a right one.
        EXPECT_EQ(pWindow->getPaneMask(), iMask);

        // Type 18 as an example: 0x20481 holds 0x20000, 0x400, 0x80 and 0x1. That gives the 9
        // window rows, 24 event rows less the 14 hidden at the start, the sub-window list, 2
        // background picture rows and the content title.
        std::set<std::string> expected(kWindowRows.begin(), kWindowRows.end());
        for (const auto& bit : kRowsOfBit)
            if (iMask & bit.first)
                expected.insert(bit.second.begin(), bit.second.end());
        // 0xC00 joins 0x400 and 0x800: the sub-window list and the countdown settings share one
        // title, which either bit brings up.
        if (iMask & 0xC00)
            expected.insert("contentSettingsTitle");
        // A new event window has no recorder and starts on its normal picture.
        for (const char* pszHidden : kEventRowsHiddenAtStart)
            if (iMask & 0x20000)
                expected.erase(pszHidden);

        // Everything that may be asked about, including rows that are expected to stay hidden. The
        // touch rows are among them because no program type is set in this test, and the play-item
        // rows because nothing is selected.
        std::vector<std::string> all(kWindowRows);
        for (const auto& bit : kRowsOfBit)
            all.insert(all.end(), bit.second.begin(), bit.second.end());
        all.insert(all.end(), kTouchRows.begin(), kTouchRows.end());
        all.insert(all.end(), kPlayItemRows.begin(), kPlayItemRows.end());
        all.push_back("contentSettingsTitle");
        if (iType != ProgramWindowType::Countdown) // its own sub-window's settings come with the countdown
            all.insert(all.end(), kSubWindowRows.begin(), kSubWindowRows.end());
        for (const std::string& strName : all)
            EXPECT_EQ(shown(strName), expected.count(strName) == 1) << strName;
    }
}

// Two conditions must both hold. The picture window under three program types shows the effect of
// the program type alone; the touch cases then vary only the material.
TEST_F(WindowPaneTest, TouchRowsNeedATouchProgramAndATouchMaterialKind)
{
    // Still a web window by type, but with a dynamic material. The case with the plain stored web
    // window gets the touch rows and this one doesn't, so the decision rests on the material and
    // not on the window type.
    const auto dynamicWeb = [] {
        Windows windows = storedWindow(ProgramWindowType::Web);
        windows.WinMaterialInfo.materialType = "dynamic";
        windows.WinMaterialInfo.staticMaterialType.clear();
        windows.WinMaterialInfo.dynamicType = "web";
        return windows;
    };
    struct Case
    {
        int iProgramType;
        Windows windows;
        bool bTouchRows;
    };
    const Case cases[] = {
        {Datacourt::ProgramType::Normal, storedWindow(ProgramWindowType::Picture), false},
        {Datacourt::ProgramType::Decode, storedWindow(ProgramWindowType::Picture), false},
        {Datacourt::ProgramType::Touch, storedWindow(ProgramWindowType::Picture), true},
        {Datacourt::ProgramType::Touch, storedWindow(ProgramWindowType::Video), true},
        {Datacourt::ProgramType::Touch, storedWindow(ProgramWindowType::Button), true},
        {Datacourt::ProgramType::Touch, storedWindow(ProgramWindowType::Web), true},
        {Datacourt::ProgramType::Touch, dynamicWeb(), false},
        {Datacourt::ProgramType::Touch, storedWindow(ProgramWindowType::Audio), false},
    };
    for (const Case& c : cases) {
        // The material words are joined so that a failure names the case by whichever of them are
        // filled.
        SCOPED_TRACE("program type " + std::to_string(c.iProgramType) + ", kind " +
                     c.windows.WinMaterialInfo.materialType + "/" + c.windows.WinMaterialInfo.staticMaterialType +
                     c.windows.WinMaterialInfo.dynamicType + c.windows.WinMaterialInfo.otherType);
        // The program type is set before the binding, and the rows are checked after both; this
        // order is the one the cases cover.
        m_pane.setProgramType(c.iProgramType);
        auto pWindow = std::make_shared<CWindowDataContainer>(c.windows);
        m_pane.setWindowDataContainer(pWindow);
        for (const std::string& strName : kTouchRows)
            EXPECT_EQ(shown(strName), c.bTouchRows) << strName;
    }
}

// The limits and lists come from the capability data, so a change there is expected to show up
// here. No translator is installed, which is why the tool tips are compared with the untranslated
// English texts.
TEST_F(WindowPaneTest, ControlsTakeTheShippedCapability)
{
    struct Range
    {
        const char* pszBox;
        int iMin;
        int iMax;
        const char* pszToolTip;
    };
    const Range ranges[] = {
        {"playDurationSpinBox", 10, 604800, "Play Duration Range [10~604800]"},
        {"pageTimeSpinBox", 10, 60, "Page Time Range [10~60]"},
        {"scrollingSpeedSpinBox", 1, 9, "Scrolling Speed Range [1~9]"},
        {"backgroundTransparencySpinBox", 0, 100, "Background Transparency Range [0~100]"},
        {"fontSizeSpinBox", 10, 400, "Font Size Range [10~400]"},
        {"contentFontSizeSpinBox", 10, 400, "Font Size Range [10~400]"},
    };
    for (const Range& range : ranges) {
        auto* pBox = child<QSpinBox>(range.pszBox);
        // Ends the test on a missing box before the lines below use the pointer.
        ASSERT_NE(pBox, nullptr) << range.pszBox;
        EXPECT_EQ(pBox->minimum(), range.iMin) << range.pszBox;
        EXPECT_EQ(pBox->maximum(), range.iMax) << range.pszBox;
        EXPECT_EQ(pBox->toolTip(), QString(range.pszToolTip)) << range.pszBox;
    }
    EXPECT_EQ(child<QSpinBox>("backgroundTransparencySpinBox")->suffix(), QString(" %"));

    struct Words
    {
        const char* pszComboBox;
        QStringList texts;
        QList<int> values;
    };
    // The item data holds the value of each choice, and it is not the position in the list: in the
    // unit list, position 0 carries 6 and position 6 carries 0. Code that picks an entry by value
    // has to search the data.
    const Words lists[] = {
        {"windowTypeComboBox", {"Window Pop", "Normal Type"}, {1, 2}},
        {"switchingMethodComboBox", {"Window Jump", "Page Jump"}, {1, 2}},
        {"scrollingDirectionComboBox", {"Left", "Right", "Up"}, {3, 4, 1}},
        {"unitComboBox", {"year", "month", "day", "week", "hour", "minute", "second"}, {6, 5, 3, 4, 2, 1, 0}},
    };
    for (const Words& words : lists) {
        auto* pCombo = child<QComboBox>(words.pszComboBox);
        // The counts must agree first, since the loops below index the expected lists by the combo
        // box's positions.
        ASSERT_EQ(pCombo->count(), words.values.size()) << words.pszComboBox;
        for (int i = 0; i < pCombo->count(); ++i)
            EXPECT_EQ(pCombo->itemData(i).toInt(), words.values[i]) << words.pszComboBox << " " << i;
        // The unit list is checked by value only. Comparing with a std::string compares the
        // characters and not the two pointers.
        if (words.pszComboBox != std::string("unitComboBox")) {
            for (int i = 0; i < pCombo->count(); ++i)
                EXPECT_EQ(pCombo->itemText(i), words.texts[i]) << words.pszComboBox;
        }
    }
    auto* pEffects = child<QComboBox>("switchEffectComboBox");
    ASSERT_EQ(pEffects->count(), 13);
    // Position 1 carrying 12 shows again that order and value are separate: the entries keep the
    // order of the capability and are not sorted by number.
    EXPECT_EQ(pEffects->itemData(0).toInt(), 0);
    EXPECT_EQ(pEffects->itemData(1).toInt(), 12) << "the capability's order: none, random, ...";
    EXPECT_EQ(child<QComboBox>("clockStyleComboBox")->count(), 6);

    // These tool tips belong to the single entries of the drop-down list and not to the combo box,
    // so they are read through the item's tool tip role.
    auto* pPopup = child<QComboBox>("windowTypeComboBox");
    EXPECT_EQ(pPopup->itemData(0, Qt::ToolTipRole).toString(), QString("Click dropdown list to show options."));
    auto* pJump = child<QComboBox>("switchingMethodComboBox");
    EXPECT_EQ(pJump->itemData(0, Qt::ToolTipRole).toString(), QString("The way to jump to the popup window."));
    EXPECT_EQ(pJump->itemData(1, Qt::ToolTipRole).toString(), QString("The way to Jump to other page."));

    // Without keyboard tracking a box reports its value when the entry is finished. With it,
    // typing 120 could move or resize the window to 1 and 12 on the way, where the range allows
    // those values.
    for (const char* pszBox :
         {"windowPositionXSpinBox", "windowPositionYSpinBox", "windowWidthSpinBox", "windowHeightSpinBox"})
        EXPECT_FALSE(child<QSpinBox>(pszBox)->keyboardTracking()) << pszBox;
    EXPECT_TRUE(child<QLineEdit>("windowNameLineEdit")->isReadOnly());
    EXPECT_EQ(child<QLabel>("ipAddressLabel")->text(), QString("NVR IPAddress"));
}

// The controls are disabled by hand and the same window is bound again. The first binding had
// already been made, so without the disabling the check would pass even if binding enabled
// nothing.
TEST_F(WindowPaneTest, BindingEnablesThePlayControlsAndHidesThePlayItemGroups)
{
    const auto pText = bindNew(ProgramWindowType::Document);
    for (const char* pszControl :
         {"switchEffectComboBox", "durationTypeComboBox", "playDurationSpinBox", "pageTimeSpinBox"})
        child<QWidget>(pszControl)->setEnabled(false);
    m_pane.setWindowDataContainer(pText);
    for (const char* pszControl :
         {"switchEffectComboBox", "durationTypeComboBox", "playDurationSpinBox", "pageTimeSpinBox"})
        EXPECT_TRUE(child<QWidget>(pszControl)->isEnabled()) << pszControl;
    for (const std::string& strName : kPlayItemRows)
        EXPECT_FALSE(shown(strName)) << strName;
}

// The model's signals are emitted directly, which shows whether the pane is still connected
// without depending on what else the model does. The recorder box is part of the pane and stays
// the same widget through all the bindings.
TEST_F(WindowPaneTest, OnlyTheBoundWindowReachesThePane)
{
    const auto pEvent = bindNew(ProgramWindowType::Event);
    auto* pNvr = child<QCheckBox>("enableNVR");
    emit pEvent->signalEnableNVRCheck(false);
    EXPECT_FALSE(pNvr->isEnabled());
    // Ends on enabled, so that a later signal with false would visibly change the box if it still
    // got through.
    emit pEvent->signalEnableNVRCheck(true);
    EXPECT_TRUE(pNvr->isEnabled());

    const auto pOther = bindNew(ProgramWindowType::Event);
    emit pEvent->signalEnableNVRCheck(false);
    EXPECT_TRUE(pNvr->isEnabled()) << "the previous window was disconnected";

    // The inner block destroys the only owner, so the weak pointer is expired by the time it is
    // bound.
    std::weak_ptr<CWindowDataContainer> gone;
    {
        auto pGone = std::make_shared<CWindowDataContainer>(2, ProgramWindowType::Picture, -1);
        gone = pGone;
    }
    m_pane.setWindowDataContainer(gone);
    // pOther is still alive, so its signal has no effect only because the expired binding cut the
    // connection to it.
    emit pOther->signalEnableNVRCheck(false);
    EXPECT_TRUE(pNvr->isEnabled()) << "an expired window unbinds the pane";
    EXPECT_TRUE(shown("eventPropertyTitle")) << "and leaves its rows as they were";
}

// The form's texts are fetched while the pane is built, so the translator must be installed before
// that and a new pane is needed; the fixture's own was built without it.
TEST_F(WindowPaneTest, EnglishTranslationGivesTheFormKeysReadableWords)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/Canvasmith/Translations/Canvasmith_en.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    CWindowPropertyWidget pane;
    // The labels already hold their translated texts. Removing the translator here keeps it away
    // from other tests, which expect source texts such as "NVR IPAddress", where the translation
    // says "NVR IP Address".
    QCoreApplication::removeTranslator(&translator);
    const std::pair<const char*, const char*> words[] = {
        {"eventPropertyTitle", "Passenger Flow Window"}, {"channelSelectTitle", "Channels"},
        {"maxCountLabel", "Maximum People Inside"},      {"labelMask", "Mask Prompt"},
        {"bgAlarmPictureTitle", "Alarm Picture"},        {"ipAddressLabel", "NVR IP Address"},
    };
    for (const auto& word : words)
        EXPECT_EQ(pane.findChild<QLabel*>(word.first)->text(), QString(word.second)) << word.first;
}

} // namespace
