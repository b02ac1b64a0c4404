// The window pane's play-item settings against real window models: duration
// type and duration, text effect, transparency, fall-backs for unknown
// words, the sound switch and the groups shown for a selection.
#include "CTestProgramContext.h"
#include "model/CWindowDataContainer.h"
#include "model/tests/WindowModelFixture.h"
#include "properties/CWindowPropertyWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace Canvasmith;
using Datacourt::ProgramModuleNameSpace::PlayDuration;

namespace {

// One pane lives as long as each test, and window models are bound to it. A check changes one
// side, a control or the model, and reads the other, so both directions of the link are covered.
class WindowPlayItemPaneTest : public WindowGeometryTest
{
protected:
    void SetUp() override
    {
        WindowGeometryTest::SetUp();
        // The tests send key and mouse events to the pane's controls, so the pane has to be on
        // show first.
        m_pane.show();
    }
    // A window of that type with n live-channel play items, bound.
    std::shared_ptr<CWindowDataContainer> bound(ProgramWindowType::Type enumType, int nItems)
    {
        auto pWindow = std::make_shared<CWindowDataContainer>(1, enumType, -1);
        // The first argument counts from 1, while the selections and getters in the tests use
        // indexes from 0: with nItems 3 the valid indexes are 0, 1 and 2.
        for (int i = 0; i < nItems; ++i)
            pWindow->addPlayItem(i + 1, true);
        // The items exist before the binding. The caller keeps the returned pointer for as long as
        // it wants the pane to work on this window.
        m_pane.setWindowDataContainer(pWindow);
        return pWindow;
    }
    static PlayDuration duration(const char* pszType, int iSeconds)
    {
        PlayDuration record;
        record.durationType = pszType;
        record.duration = iSeconds;
        return record;
    }
    // Controls are looked up by object name, and findChild gives null for a name it can't find, so
    // the names passed to these helpers must match the form exactly.
    QComboBox* combo(const char* pszName) const { return m_pane.findChild<QComboBox*>(pszName); }
    QSpinBox* box(const char* pszName) const { return m_pane.findChild<QSpinBox*>(pszName); }
    // isVisibleTo asks whether the widget would be seen if the pane were, so a row counts as
    // hidden only when it or a parent inside the pane was hidden.
    bool shown(const char* pszName) const { return m_pane.findChild<QWidget*>(pszName)->isVisibleTo(&m_pane); }
    QStringList items(const char* pszName) const
    {
        QStringList texts;
        for (int i = 0; i < combo(pszName)->count(); ++i)
            texts << combo(pszName)->itemText(i);
        return texts;
    }

    CWindowPropertyWidget m_pane;
};

TEST_F(WindowPlayItemPaneTest, DurationTypesOfferMaterialTimeOnlyToMediaWindows)
{
    const auto pPicture = bound(ProgramWindowType::Picture, 1);
    // The type list is read after an item is selected, because the play-item rows belong to a
    // selection.
    pPicture->setSelectedPlayItems({0});
    EXPECT_EQ(items("durationTypeComboBox"), QStringList{"Self Define"});
    EXPECT_TRUE(shown("playDurationSpinBox"));

    const auto pVideo = bound(ProgramWindowType::Video, 1);
    pVideo->setPlayDuration({0}, duration("selfDefine", 30));
    pVideo->setSelectedPlayItems({0});
    EXPECT_EQ(items("durationTypeComboBox"), (QStringList{"Material Time", "Self Define"}));
    EXPECT_EQ(combo("durationTypeComboBox")->currentText(), QString("Self Define"));
    // A key press goes the way an operator's choice does. The list stands at index 1, Self Define,
    // so Up moves to index 0, Material Time, which has no duration of its own to enter and hides
    // that box.
    QTest::keyClick(combo("durationTypeComboBox"), Qt::Key_Up);
    EXPECT_EQ(pVideo->getPlayDuration(0).durationType, std::string("materialTime"));
    EXPECT_FALSE(shown("playDurationSpinBox"));
    QTest::keyClick(combo("durationTypeComboBox"), Qt::Key_Down);
    EXPECT_TRUE(shown("playDurationSpinBox"));
}

// Selecting is not read-only here: the box can't hold 5 because its range starts at 10, and the
// corrected value is written back to the selected items 0 and 2.
TEST_F(WindowPlayItemPaneTest, StoredDurationBelowTheRangeIsShownAndStoredAtTheMinimum)
{
    const auto pPicture = bound(ProgramWindowType::Picture, 3);
    pPicture->setPlayDuration({0, 1, 2}, duration("selfDefine", 5));
    pPicture->setSelectedPlayItems({0, 2});
    EXPECT_EQ(box("playDurationSpinBox")->value(), 10);
    EXPECT_EQ(pPicture->getPlayDuration(0).duration, 10);
    EXPECT_EQ(pPicture->getPlayDuration(2).duration, 10);
    EXPECT_EQ(pPicture->getPlayDuration(1).duration, 5) << "not selected";

    box("playDurationSpinBox")->selectAll();
    // The "4" alone is below the minimum of 10 and is not taken as a value; "45" is the first one
    // that is.
    QTest::keyClicks(box("playDurationSpinBox"), "45");
    EXPECT_EQ(pPicture->getPlayDuration(2).duration, 45) << "every edit goes to all selected items";
}

// The three items start with sizes 40, 41 and 42 and speeds 3, 4 and 5. Selecting them together
// makes the first item's effect the common one, so the model changes before anything is edited.
TEST_F(WindowPlayItemPaneTest, SelectedTextItemsTakeTheFirstItemsTextEffect)
{
    const auto pText = bound(ProgramWindowType::Document, 3);
    for (int i = 0; i < 3; ++i) {
        CWindowDataContainer::CharactersEffect effect;
        effect.fontSize = 40 + i;
        effect.FontColor = 0x112233 * (i + 1);
        effect.scrollDirection = i == 0 ? "left" : "up";
        effect.scrollSpeed = 3 + i;
        pText->setCharactersEffect({i}, effect);
    }
    pText->setSelectedPlayItems({0, 1, 2});
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(pText->getCharactersEffect(i) == pText->getCharactersEffect(0)) << i;
    // Equality among the items would also hold if they had all taken the last one's effect; the
    // fixed 40 shows that item 0 was the source.
    EXPECT_EQ(pText->getCharactersEffect(2).fontSize, 40);
    EXPECT_EQ(box("fontSizeSpinBox")->value(), 40);
    EXPECT_EQ(combo("scrollingDirectionComboBox")->currentText(), QString("Left"));
    EXPECT_EQ(box("scrollingSpeedSpinBox")->value(), 3);
    for (const char* pszName : {"textPropertyTitle", "fontColorLabel", "scrollingSpeedSpinBox", "playPropertyTitle"})
        EXPECT_TRUE(shown(pszName)) << pszName;
}

// The pane shows transparency in percent, while the model keeps opacity from 0 to 255, so the two
// run in opposite directions. Stored 128 is about 50.2% opaque and shows as 50; an entry of 40
// leaves 60% opacity, 255 * 0.6 = 153.
TEST_F(WindowPlayItemPaneTest, TransparencyPercentAndStoredOpacity)
{
    const auto pText = bound(ProgramWindowType::Document, 1);
    CWindowDataContainer::CharactersEffect effect;
    effect.backTransparent = 128;
    pText->setCharactersEffect({0}, effect);
    pText->setSelectedPlayItems({0});
    EXPECT_EQ(box("backgroundTransparencySpinBox")->value(), 50);

    box("backgroundTransparencySpinBox")->selectAll();
    QTest::keyClicks(box("backgroundTransparencySpinBox"), "40");
    EXPECT_EQ(pText->getCharactersEffect(0).backTransparent, 153);
}

TEST_F(WindowPlayItemPaneTest, UnlistedWordsFallBackOnlyForTheDurationType)
{
    const auto pText = bound(ProgramWindowType::Document, 1);
    pText->setPlayDuration({0}, duration("bogus", 30));
    pText->setSwitchEffect({0}, "bogus");
    CWindowDataContainer::CharactersEffect effect;
    effect.scrollDirection = "bogus";
    pText->setCharactersEffect({0}, effect);
    // Read before the selection, so the later check can tell that an unlisted direction leaves the
    // combo box on the entry it already had.
    const QString strDirection = combo("scrollingDirectionComboBox")->currentText();
    pText->setSelectedPlayItems({0});

    EXPECT_EQ(pText->getPlayDuration(0).durationType, std::string("selfDefine")) << "the first offered, written";
    // Only the type word is replaced; the seconds stored with it stay.
    EXPECT_EQ(pText->getPlayDuration(0).duration, 30);
    EXPECT_EQ(pText->getSwitchEffect(0), std::string("bogus")) << "left as stored";
    EXPECT_EQ(combo("scrollingDirectionComboBox")->currentText(), strDirection);
    EXPECT_EQ(pText->getCharactersEffect(0).scrollDirection, std::string("bogus"));
}

TEST_F(WindowPlayItemPaneTest, PictureSwitchEffectAndPdfPageTime)
{
    const auto pPicture = bound(ProgramWindowType::Picture, 2);
    pPicture->setSwitchEffect({0, 1}, "fadeInFadeOut");
    pPicture->setSelectedPlayItems({0, 1});
    EXPECT_TRUE(shown("switchEffectComboBox"));
    EXPECT_FALSE(shown("pageTimeSpinBox"));
    EXPECT_EQ(combo("switchEffectComboBox")->currentText(), QString("Fade In Fade Out"));
    QTest::keyClick(combo("switchEffectComboBox"), Qt::Key_Down);
    // The key press changes the effect of both selected items. The equality alone would hold with
    // no change at all, so the next check also asks for a value other than the starting one.
    EXPECT_EQ(pPicture->getSwitchEffect(1), pPicture->getSwitchEffect(0));
    EXPECT_NE(pPicture->getSwitchEffect(0), std::string("fadeInFadeOut"));

    const auto pPdf = bound(ProgramWindowType::Pdf, 1);
    // 99 lies above the page time range of 10 to 60, so selecting the item shows 60 and writes it
    // back, just as a low duration is raised to its minimum.
    pPdf->setPageTime({0}, 99);
    pPdf->setSelectedPlayItems({0});
    EXPECT_TRUE(shown("pageTimeSpinBox"));
    EXPECT_FALSE(shown("switchEffectComboBox"));
    EXPECT_EQ(box("pageTimeSpinBox")->value(), 60);
    EXPECT_EQ(pPdf->getPageTime(0), 60);
}

TEST_F(WindowPlayItemPaneTest, MuteStoresTheSoundOffOnce)
{
    auto pVideo = std::make_shared<CWindowDataContainer>(1, ProgramWindowType::Video, -1);
    // With true the sound is on and the mute box is unchecked; checking the box turns the sound
    // off.
    pVideo->setDeAudio(true);
    m_pane.setWindowDataContainer(pVideo);
    auto* pMute = m_pane.findChild<QCheckBox*>("enableAudioCheckBox");
    EXPECT_FALSE(pMute->isChecked());
    QSignalSpy sound(pVideo.get(), &CWindowDataContainer::signalDeAudioChanged);
    // A check box reacts only on its indicator and text, so the click goes near the left edge and
    // not to the middle of a possibly wider widget.
    QTest::mouseClick(pMute, Qt::LeftButton, {}, QPoint(8, pMute->height() / 2));
    EXPECT_TRUE(pMute->isChecked());
    EXPECT_FALSE(pVideo->isAudioEnabled());
    // One notice for one click: the box's own update must not write the value to the model a
    // second time.
    EXPECT_EQ(sound.count(), 1);

    pVideo->setDeAudio(true);
    EXPECT_FALSE(pMute->isChecked()) << "the model's notice shows on the box";
}

TEST_F(WindowPlayItemPaneTest, EmptySelectionAndReBindingHideEveryPlayItemGroup)
{
    const char* const groups[] = {"playPropertyTitle", "durationTypeComboBox", "playDurationSpinBox",
                                  "textPropertyTitle", "scrollingSpeedSpinBox"};
    const auto pText = bound(ProgramWindowType::Document, 2);
    pText->setSelectedPlayItems({1});
    for (const char* pszName : groups)
        EXPECT_TRUE(shown(pszName)) << pszName;
    pText->setSelectedPlayItems({});
    for (const char* pszName : groups)
        EXPECT_FALSE(shown(pszName)) << pszName;

    pText->setSelectedPlayItems({0});
    // Binding the same window again also drops the selection, so the pane doesn't carry old item
    // indexes over to a new binding.
    m_pane.setWindowDataContainer(pText);
    for (const char* pszName : groups)
        EXPECT_FALSE(shown(pszName)) << "after re-binding " << pszName;
    // 77 is inside the box's range, so neither clamping nor a refused value can explain why the
    // model doesn't receive it.
    box("playDurationSpinBox")->setValue(77);
    EXPECT_NE(pText->getPlayDuration(0).duration, 77) << "the pane's selection was emptied";
}

} // namespace
