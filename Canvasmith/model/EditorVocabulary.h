// The editor's constant words and word lists, as they travel in stored
// program documents and in the capability files. One shared, read-only copy
// (C++17 inline variables). The lists are not the numbering of the
// enumeration structs: converters compare against their own literals.
#pragma once
#include <string>
#include <vector>

namespace Canvasmith {
namespace EditorVocabulary {

// Program types.
inline const std::string ProgramTypeNormal = "normal";
inline const std::string ProgramTypeTouch = "touch";
inline const std::vector<std::string> ProgramTypeList = {ProgramTypeNormal, ProgramTypeTouch};

// Resolutions.
inline const std::string Resolution1920x1080 = "1920*1080";
inline const std::string Resolution1080x1920 = "1080*1920";
inline const std::string Resolution3840x2160 = "3840*2160";
inline const std::string Resolution2160x3840 = "2160*3840";
inline const std::string ResolutionSelfDefine = "selfDefine";
inline const std::vector<std::string> ResolutionList = {Resolution1920x1080, Resolution1080x1920, Resolution3840x2160,
                                                        Resolution2160x3840, ResolutionSelfDefine};

// How a touch window opens.
inline const std::string PopupTypePopup = "popup";
inline const std::string PopupTypePage = "page";
inline const std::vector<std::string> PopupTypeList = {PopupTypePopup, PopupTypePage};

// Where a touch window or button jumps.
inline const std::string JumpTypeWindow = "window";
inline const std::string JumpTypePage = "page";
inline const std::vector<std::string> JumpTypeList = {JumpTypeWindow, JumpTypePage};

// How a play item's duration is set.
inline const std::string DurationTypeMaterialTime = "materialTime";
inline const std::string DurationTypeSelfDefine = "selfDefine";
inline const std::vector<std::string> DurationTypeList = {DurationTypeMaterialTime, DurationTypeSelfDefine};

// Transitions between play items.
inline const std::string SwitchEffectNone = "none";
inline const std::string SwitchEffectLeftInRightOut = "leftInRightOut";
inline const std::string SwitchEffectRightInLeftOut = "rightInLeftOut";
inline const std::string SwitchEffectBottomInTopOut = "bottomInTopOut";
inline const std::string SwitchEffectTopInBottomOut = "topInBottomOut";
inline const std::string SwitchEffectFadeInFadeOut = "fadeInFadeOut";
inline const std::string SwitchEffectMiddleExit = "middleExit";
inline const std::string SwitchEffectTopPop = "topPop";
inline const std::string SwitchEffectRightBottomIn = "rightBottomIn";
inline const std::string SwitchEffectLeftTopIn = "leftTopIn";
inline const std::string SwitchEffectHorizontalOpen = "horizontalOpen";
inline const std::string SwitchEffectVerticalOpen = "verticalOpen";
inline const std::string SwitchEffectRandom = "random";
inline const std::vector<std::string> SwitchEffectList = {
    SwitchEffectNone,           SwitchEffectLeftInRightOut, SwitchEffectRightInLeftOut, SwitchEffectBottomInTopOut,
    SwitchEffectTopInBottomOut, SwitchEffectFadeInFadeOut,  SwitchEffectMiddleExit,     SwitchEffectTopPop,
    SwitchEffectRightBottomIn,  SwitchEffectLeftTopIn,      SwitchEffectHorizontalOpen, SwitchEffectVerticalOpen,
    SwitchEffectRandom};

// Scrolling of a text play item.
inline const std::string ScrollDirectionNone = "none";
inline const std::string ScrollDirectionUp = "up";
inline const std::string ScrollDirectionDown = "down";
inline const std::string ScrollDirectionLeft = "left";
inline const std::string ScrollDirectionRight = "right";
inline const std::vector<std::string> ScrollDirectionList = {
    ScrollDirectionNone, ScrollDirectionUp, ScrollDirectionDown, ScrollDirectionLeft, ScrollDirectionRight};

} // namespace EditorVocabulary
} // namespace Canvasmith
