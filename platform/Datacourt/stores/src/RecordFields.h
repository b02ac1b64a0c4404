/*
 * Walks the members of a record in a fixed order, handing the visitor v an element name and a
 * reference to the member. The visitor decides what happens: CXmlWriter adds elements, CXmlReader
 * fills members from elements, and CFlatWriter appends to a text used for comparison. The order of
 * the calls fixes the order of written elements and of the flat text, while reading looks elements
 * up by name. Nested records come back here, because the visitor calls fields() again for the
 * member's own type. A member left out of its function is neither stored nor read nor compared.
 */
#pragma once
// Field lists of the records, in document order. Element names are the
// field names. See RecordXml.h for how they are used.
#include "Datacourt/ProgramRecords.h"
#include "Datacourt/ScheduleXML.h"
#include "Datacourt/TemplateRecords.h"

namespace Datacourt {

namespace TinyXMLNameSpace {

// With positionX 10, CXmlWriter adds a positionX element holding 10, and CFlatWriter appends
// positionX=2:10, where 2 is the length of the value.
template<class V>
void fields(V& v, Position& r)
{
    v("positionX", r.positionX);
    v("positionY", r.positionY);
    v("height", r.height);
    v("width", r.width);
}

// The mixed capitals, FontColor beside fontSize, are part of the stored format. Respelling a name
// makes existing documents lose that value on reading, since an element that isn't found leaves
// the member as it was.
template<class V>
void fields(V& v, CharactersEffect& r)
{
    v("fontSize", r.fontSize);
    v("FontColor", r.FontColor);
    v("BackColor", r.BackColor);
    v("backTransparent", r.backTransparent);
    v("scrollDirection", r.scrollDirection);
    v("scrollSpeed", r.scrollSpeed);
}

} // namespace TinyXMLNameSpace

namespace ProgramModuleNameSpace {

template<class V>
void fields(V& v, Resolution& r)
{
    v("resolutionName", r.resolutionName);
    v("imageWidth", r.imageWidth);
    v("imageHeight", r.imageHeight);
}

template<class V>
void fields(V& v, WinMaterialInfo& r)
{
    v("materialType", r.materialType);
    v("staticMaterialType", r.staticMaterialType);
    v("dynamicType", r.dynamicType);
    v("otherType", r.otherType);
}

template<class V>
void fields(V& v, TouchProperty& r)
{
    v("windType", r.windType);
    v("hyperlinkType", r.hyperlinkType);
    v("windowId", r.windowId);
    v("pageId", r.pageId);
}

template<class V>
void fields(V& v, PlayDuration& r)
{
    v("durationType", r.durationType);
    v("duration", r.duration);
}

// PlayDuration and CharactersEffect are records, so the visitor opens a nested element and calls
// their own fields(). Argument-dependent lookup finds that function in the record's namespace,
// which is why no qualification is needed.
template<class V>
void fields(V& v, PlayItem& r)
{
    v("id", r.id);
    v("materialNo", r.materialNo);
    v("inputChannel", r.inputChannel);
    v("playMode", r.playMode);
    v("playEffect", r.playEffect);
    v("playAudio", r.playAudio);
    v("PlayDuration", r.PlayDuration);
    v("CharactersEffect", r.CharactersEffect);
    v("switchEffect", r.switchEffect);
    v("pageTime", r.pageTime);
    v("playCount", r.playCount);
}

template<class V>
void fields(V& v, CharactersAttribute& r)
{
    v("alignment", r.alignment);
    v("verticalAlignment", r.verticalAlignment);
    v("font", r.font);
    v("fontWeight", r.fontWeight);
}

template<class V>
void fields(V& v, WindowInfo& r)
{
    v("id", r.id);
    v("materialNo", r.materialNo);
}
// One WindowInfo with id 5 and materialNo 9 becomes, in the flat text,
// WindowInfoList{WindowInfo{id=1:5materialNo=1:9}}. The list name wraps all items and the item
// name repeats for each.
template<class V>
void fields(V& v, AppWindow& r)
{
    v.list("WindowInfoList", "WindowInfo", r.WindowInfoList);
}

template<class V>
void fields(V& v, FontConfig& r)
{
    v("enabled", r.enabled);
    v("fontSize", r.fontSize);
    v("FontColor", r.FontColor);
    v("Position", r.Position);
}

// The type and Position are visited even when enabled is false, so an icon that is switched off
// keeps its settings through a save and load.
template<class V>
void fields(V& v, ClockIcon& r)
{
    v("enabled", r.enabled);
    v("type", r.type);
    v("Position", r.Position);
}

template<class V>
void fields(V& v, ClockParam& r)
{
    v("backPicId", r.backPicId);
    v("ClockIcon", r.ClockIcon);
    v("YmdParam", r.YmdParam);
    v("WeekParam", r.WeekParam);
    v("HmsParam", r.HmsParam);
}

template<class V>
void fields(V& v, Countdown& r)
{
    v("endTime", r.endTime);
    v("timeUnit", r.timeUnit);
    v("backPicId", r.backPicId);
    v("TimeFontCfg", r.TimeFontCfg);
}

template<class V>
void fields(V& v, HyperlinkBtn& r)
{
    v("backPicId", r.backPicId);
    v("text", r.text);
    v("FontCfg", r.FontCfg);
}

// Both address members are stored whatever ipVersion holds; choosing between them is left to the
// code that uses the record.
template<class V>
void fields(V& v, EventResource& r)
{
    v("ipVersion", r.ipVersion);
    v("ipAddress", r.ipAddress);
    v("ipv6Address", r.ipv6Address);
    v("portNo", r.portNo);
    v("userName", r.userName);
    v("passWord", r.passWord);
    v("channelList", r.channelList);
}

template<class V>
void fields(V& v, IconParam& r)
{
    v("enabled", r.enabled);
    v("Position", r.Position);
    v("iconMaterialNo", r.iconMaterialNo);
}

template<class V>
void fields(V& v, PromptText& r)
{
    v("enabled", r.enabled);
    v("fontSize", r.fontSize);
    v("FontColor", r.FontColor);
    v("alarmFontColor", r.alarmFontColor);
    v("BackColor", r.BackColor);
    v("Position", r.Position);
    v("text", r.text);
    v("alarmText", r.alarmText);
}

template<class V>
void fields(V& v, PeopleCounting& r)
{
    v("maxPeopleNumber", r.maxPeopleNumber);
    v("PeopleIcon", r.PeopleIcon);
    v("Prompt", r.Prompt);
    v("InsidePeopleTitle", r.InsidePeopleTitle);
    v("InsidePeopleNumber", r.InsidePeopleNumber);
    v("AvailablePeopleTitle", r.AvailablePeopleTitle);
    v("AvailablePeopleNumber", r.AvailablePeopleNumber);
}

// EventResourceList is the repeated part here. An empty vector still writes its list element, and
// reading clears the vector first, so entries from an earlier read don't pile up.
template<class V>
void fields(V& v, EventParam& r)
{
    v("backPicId", r.backPicId);
    v("alarmBackPicId", r.alarmBackPicId);
    v.list("EventResourceList", "EventResource", r.EventResourceList);
    v("PeopleCounting", r.PeopleCounting);
    v("Title", r.Title);
    v("Mask", r.Mask);
    v("MaskIcon", r.MaskIcon);
    v("TemperaturePrompt", r.TemperaturePrompt);
    v("TemperatureIcon", r.TemperatureIcon);
    v("peopleAudioNo", r.peopleAudioNo);
    v("peopleAudioEnabled", r.peopleAudioEnabled);
    v("maskAudioNo", r.maskAudioNo);
    v("maskAudioEnabled", r.maskAudioEnabled);
    v("temperatureAudioNo", r.temperatureAudioNo);
    v("temperatureAudioEnabled", r.temperatureAudioEnabled);
}

// Even a single member needs its own function: the visitors treat a member that is not an int,
// unsigned, bool, double or std::string as a record and must find fields() for it.
template<class V>
void fields(V& v, BackPicParam& r)
{
    v("backPicId", r.backPicId);
}
template<class V>
void fields(V& v, DynamicPic& r)
{
    v("materialNo", r.materialNo);
    v("backPicId", r.backPicId);
}
template<class V>
void fields(V& v, CapturePic& r)
{
    v("backPicId", r.backPicId);
    v("ipcMaterialNo", r.ipcMaterialNo);
}

// The parts for the different kinds of window are visited without looking at WinMaterialInfo. A
// window therefore writes its clock, countdown, button and event parts whether they are in use or
// not, and two windows that differ only in an unused part count as different.
template<class V>
void fields(V& v, Windows& r)
{
    v("id", r.id);
    v("Position", r.Position);
    v("layerNo", r.layerNo);
    v("WinMaterialInfo", r.WinMaterialInfo);
    v("TouchProperty", r.TouchProperty);
    v.list("PlayItemList", "PlayItem", r.PlayItemList);
    v("enabledAudio", r.enabledAudio);
    v("enableHide", r.enableHide);
    v("enableLock", r.enableLock);
    v("AppWindow", r.AppWindow);
    v("ClockParam", r.ClockParam);
    v("Countdown", r.Countdown);
    v("HyperlinkBtn", r.HyperlinkBtn);
    v("EventParam", r.EventParam);
    v("CharactersAttribute", r.CharactersAttribute);
    v("Call", r.Call);
    v("DynamicPic", r.DynamicPic);
    v("CapturePic", r.CapturePic);
    v("WeatherParam", r.WeatherParam);
}

template<class V>
void fields(V& v, PageBasicInfo& r)
{
    v("pageName", r.pageName);
    v("BackgroundColor", r.BackgroundColor);
    v("playDurationMode", r.playDurationMode);
    v("playDuration", r.playDuration);
    v("playCount", r.playCount);
    v("backgroundPic", r.backgroundPic);
}

template<class V>
void fields(V& v, Page& r)
{
    v("id", r.id);
    v("PageBasicInfo", r.PageBasicInfo);
    v.list("WindowsList", "Windows", r.WindowsList);
    v("scaleRatio", r.scaleRatio);
}

// Top of the program tree: pages hold windows, and windows hold play items. Comparison goes down
// the same path, so a changed pageTime in one play item makes two whole programs unequal.
template<class V>
void fields(V& v, Program& r)
{
    v("id", r.id);
    v("programName", r.programName);
    v("programRemarks", r.programRemarks);
    v("shareProperty", r.shareProperty);
    v("approveState", r.approveState);
    v("approveRemarks", r.approveRemarks);
    v("programType", r.programType);
    v("orgNo", r.orgNo);
    v("Resolution", r.Resolution);
    v.list("PageList", "Page", r.PageList);
    v("coordinateType", r.coordinateType);
}

} // namespace ProgramModuleNameSpace

namespace ScheduleXML {

template<class V>
void fields(V& v, PlaySpan& r)
{
    v("id", r.id);
    v("programId", r.programId);
    v("beginTime", r.beginTime);
    v("endTime", r.endTime);
}

// The list element is PlaySpanList although the member is playSpans. Renaming the member is
// harmless to stored documents; changing the string is not.
template<class V>
void fields(V& v, Day& r)
{
    v("id", r.id);
    v("weekday", r.weekday);
    v.list("PlaySpanList", "PlaySpan", r.playSpans);
}

// The ids are plain numbers, not records, so the integer overload of list() applies: ids 3 and 7
// give a ProgramList with two programId elements holding 3 and 7.
template<class V>
void fields(V& v, LoopTimeSpan& r)
{
    v("beginTime", r.beginTime);
    v("endTime", r.endTime);
    v.list("ProgramList", "programId", r.programIds);
}

// The daily, weekly, playlist, loop and self-defined lists are all visited whatever scheduleType
// says, so the ones not in use appear as they stand, often just as empty elements. Several element
// names differ from their members, such as scheduleName for name and playlist for loopPrograms.
template<class V>
void fields(V& v, ScheduleInfo& r)
{
    v("id", r.id);
    v("scheduleName", r.name);
    v("approveState", r.approveState);
    v("programType", r.programType);
    v("orgNo", r.orgNo);
    v("scheduleType", r.scheduleType);
    v("shareProperty", r.shareProperty);
    v.list("DailySchedule", "PlaySpan", r.dailySpans);
    v.list("WeeklySchedule", "Day", r.weeklyDays);
    v.list("playlist", "programId", r.loopPrograms);
    v.list("LoopSchedule", "LoopTimeSpan", r.loopSpans);
    v.list("SelfDefineSchedule", "SelfDefine", r.selfDefineSpans);
    v("defaultProgramId", r.defaultProgramId);
}

} // namespace ScheduleXML

// Stands in Datacourt itself because Template does: the visitors find fields() by
// argument-dependent lookup, which would miss a function placed in one of the nested namespaces.
template<class V>
void fields(V& v, Template& r)
{
    v("id", r.id);
    v("classType", r.classType);
    v("name", r.name);
    v("direction", r.direction);
    v("windowType", r.windowType);
    v("thumbnailPath", r.thumbnailPath);
    v("Page", r.page);
    v("WindowRect", r.windowRect);
    v("width", r.width);
    v("height", r.height);
    v("EventParam", r.eventParam);
    v.list("SubWindowList", "Position", r.subWindowRects);
}

} // namespace Datacourt
