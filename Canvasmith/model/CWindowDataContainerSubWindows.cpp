// The window model: sub-windows of clock, countdown and event windows and
// the settings of those three window kinds.
#include "model/CWindowDataContainer.h"

#include "model/CapabilityManager.h"
#include "model/DataLibrary.h"
#include "model/SubWindowFields.h"

#include <Datacourt/CCoordinateTransformation.h>

#include <algorithm>
#include <map>

namespace Canvasmith {

using Datacourt::ProgramWindowType;

namespace {

// Getters only read through the fields.
SubWindowFields readFields(const Datacourt::ProgramModuleNameSpace::Windows& windows, int iType)
{
    // subWindowFields takes a record it may change, so the const is cast away here. Callers must
    // not write through the pointers they get, since the record belongs to a const object.
    return subWindowFields(const_cast<Datacourt::ProgramModuleNameSpace::Windows&>(windows), iType);
}

// Prefix of the capability paths. With the table below, the date's path becomes
// WindowsList/Windows/ClockParam/YmdParam/fontSize.
const std::string kWindowsPath = "WindowsList/Windows/";

// The page capability element whose fontSize range a sub-window follows.
const std::map<int, std::string> kFontSizeElements = {
    {SubWindowType::Date, "ClockParam/YmdParam"},
    {SubWindowType::Weekday, "ClockParam/WeekParam"},
    {SubWindowType::Time, "ClockParam/HmsParam"},
    {SubWindowType::RemainingTime, "Countdown/TimeFontCfg"},
    {SubWindowType::EventTitle, "EventParam/Title"},
    {SubWindowType::TemperaturePrompt, "EventParam/Title"},
    {SubWindowType::Prompt, "EventParam/PeopleCounting/Prompt"},
    {SubWindowType::InsidePeopleTitle, "EventParam/PeopleCounting/InsidePeopleTitle"},
    {SubWindowType::InsidePeopleNumber, "EventParam/PeopleCounting/InsidePeopleNumber"},
    {SubWindowType::AvailablePeopleTitle, "EventParam/PeopleCounting/AvailablePeopleTitle"},
    {SubWindowType::AvailablePeopleNumber, "EventParam/PeopleCounting/AvailablePeopleNumber"},
    {SubWindowType::MaskPrompt, "EventParam/Mask"},
};

// The order here is the order in which getSubWindowList returns the entries.
const SubWindowType::Type kClockSubWindows[] = {SubWindowType::ClockIcon, SubWindowType::Date, SubWindowType::Weekday,
                                                SubWindowType::Time};
// Used for the list and for the extent, so a type added here shows up in both. Its font size range
// comes from kFontSizeElements and needs an entry there too; the three icons have none.
const SubWindowType::Type kEventSubWindows[] = {SubWindowType::AvailablePeopleNumber,
                                                SubWindowType::AvailablePeopleTitle,
                                                SubWindowType::InsidePeopleNumber,
                                                SubWindowType::InsidePeopleTitle,
                                                SubWindowType::MaskPrompt,
                                                SubWindowType::PeopleIcon,
                                                SubWindowType::Prompt,
                                                SubWindowType::EventTitle,
                                                SubWindowType::MaskIcon,
                                                SubWindowType::TemperatureIcon,
                                                SubWindowType::TemperaturePrompt};

// Stores the value when the field exists and differs; true when it stored.
template<class T>
bool store(T* pField, const T& value)
{
    // A null pointer stands for a field this sub-window type does not have. The equality test
    // keeps the setters quiet when nothing changes, so a receiver that sets the same value again
    // does not start another round of signals.
    if (!pField || *pField == value)
        return false;
    *pField = value;
    return true;
}

} // namespace

// A bound the capability does not give keeps its earlier value. layoutCountdown clamps its
// computed size between these two numbers, so they should be current before a layout is made.
void CWindowDataContainer::updateFontSizeLimits()
{
    const auto& range = CapabilityManager::Instance()->getPageCap().element(
        kWindowsPath + "PlayItemList/PlayItem/CharactersEffect/fontSize");
    if (range.hasMin)
        m_iMinSubWindowFontSize = range.min;
    if (range.hasMax)
        m_iMaxSubWindowFontSize = range.max;
    updatePaneMask();
}

// For a type without an entry in the table, iMin and iMax are left untouched, so the caller must
// give them usable values beforehand.
void CWindowDataContainer::getSubWindowFontSizeRange(SubWindowType::Type enumType, int& iMin, int& iMax) const
{
    const auto element = kFontSizeElements.find(enumType);
    if (element == kFontSizeElements.end())
        return;
    const auto& range =
        CapabilityManager::Instance()->getPageCap().element(kWindowsPath + element->second + "/fontSize");
    iMin = range.min;
    iMax = range.max;
}

// A sub-window type that has no visibility field counts as hidden.
bool CWindowDataContainer::isSubWindowVisible(SubWindowType::Type enumType) const
{
    const bool* pEnabled = readFields(m_struWindows, enumType).pEnabled;
    return pEnabled && *pEnabled;
}

void CWindowDataContainer::setSubWindowVisible(SubWindowType::Type enumType, bool bVisible)
{
    if (store(subWindowFields(m_struWindows, enumType).pEnabled, bVisible))
        emit signalSubWindowVisibleChanged(enumType, bVisible);
}

// Gives 0 when the type has no font size, as icons may, so a caller should not take 0 for a real
// size.
int CWindowDataContainer::getSubWindowFontSize(SubWindowType::Type enumType) const
{
    const int* pFontSize = readFields(m_struWindows, enumType).pFontSize;
    return pFontSize ? *pFontSize : 0;
}

// bInformation is not stored; it is just handed on to the receivers of the signal.
void CWindowDataContainer::setSubWindowFontSize(SubWindowType::Type enumType, int iFontSize, bool bInformation)
{
    if (store(subWindowFields(m_struWindows, enumType).pFontSize, iFontSize))
        emit signalSubWindowFontSizeChanged(enumType, iFontSize, bInformation);
}

int CWindowDataContainer::getSubWindowFontColor(SubWindowType::Type enumType) const
{
    const int* pFontColor = readFields(m_struWindows, enumType).pFontColor;
    return pFontColor ? *pFontColor : 0;
}

void CWindowDataContainer::setSubWindowFontColor(SubWindowType::Type enumType, int iFontColor)
{
    if (store(subWindowFields(m_struWindows, enumType).pFontColor, iFontColor))
        emit signalSubWindowFontColorChanged(enumType, iFontColor);
}

// The alarm colour is a field of its own beside the normal font colour; 0 also stands for a type
// that lacks it.
int CWindowDataContainer::getSubWindowAlarmFontColor(SubWindowType::Type enumType) const
{
    const int* pFontColor = readFields(m_struWindows, enumType).pAlarmFontColor;
    return pFontColor ? *pFontColor : 0;
}

void CWindowDataContainer::setSubWindowAlarmFontColor(SubWindowType::Type enumType, int iFontColor)
{
    if (store(subWindowFields(m_struWindows, enumType).pAlarmFontColor, iFontColor))
        emit signalSubWindowFontColorChanged(enumType, iFontColor);
}

int CWindowDataContainer::getSubWindowBackColor(SubWindowType::Type enumType) const
{
    const int* pBackColor = readFields(m_struWindows, enumType).pBackColor;
    return pBackColor ? *pBackColor : 0;
}

void CWindowDataContainer::setSubWindowBackColor(SubWindowType::Type enumType, int iBackColor)
{
    if (store(subWindowFields(m_struWindows, enumType).pBackColor, iBackColor))
        emit signalSubWindowBackColorChanged(enumType, iBackColor);
}

// Returns a copy, and an empty string both for an empty text and for a type without text.
std::string CWindowDataContainer::getSubWindowText(SubWindowType::Type enumType) const
{
    const std::string* pText = readFields(m_struWindows, enumType).pText;
    return pText ? *pText : std::string();
}

// The result of store is ignored on purpose of silence: a changed text sends no signal, unlike a
// changed size or colour.
void CWindowDataContainer::setSubWindowText(SubWindowType::Type enumType, const std::string& strText)
{
    store(subWindowFields(m_struWindows, enumType).pText, strText);
}

std::string CWindowDataContainer::getSubWindowAlarmText(SubWindowType::Type enumType) const
{
    const std::string* pText = readFields(m_struWindows, enumType).pAlarmText;
    return pText ? *pText : std::string();
}

void CWindowDataContainer::setSubWindowAlarmText(SubWindowType::Type enumType, const std::string& strText)
{
    store(subWindowFields(m_struWindows, enumType).pAlarmText, strText);
}

// A type without an icon field gives -1, where the number getters above give 0.
int CWindowDataContainer::getSubWindowIcon(SubWindowType::Type enumType) const
{
    const int* pIcon = readFields(m_struWindows, enumType).pIcon;
    return pIcon ? *pIcon : -1;
}

// Does not use store, because an icon is a material number and the change has to be recorded
// through replaceReference. The null test must come first, as replaceReference reads through the
// pointer.
void CWindowDataContainer::setSubWindowIcon(SubWindowType::Type enumType, int iMaterialId)
{
    int* pIcon = subWindowFields(m_struWindows, enumType).pIcon;
    if (!pIcon || *pIcon == iMaterialId)
        return;
    replaceReference(pIcon, iMaterialId);
    emit signalSubWindowIconChanged(enumType);
}

// The rectangle comes back in device coordinates, as the record holds it;
// getSubWindowResolutionPosition gives the converted one.
CWindowDataContainer::Position CWindowDataContainer::getSubWindowPosition(SubWindowType::Type enumType) const
{
    const Position* pPosition = readFields(m_struWindows, enumType).pPosition;
    return pPosition ? *pPosition : Position();
}

// Takes device coordinates and sends no signal. setSubWindowResolutionPosition is the setter that
// converts and notifies.
void CWindowDataContainer::setSubWindowPosition(SubWindowType::Type enumType, const Position& struPosition)
{
    store(subWindowFields(m_struWindows, enumType).pPosition, struPosition);
}

// Gives a default rectangle when there is no transformation to convert with or when the type has
// no rectangle.
CWindowDataContainer::Position CWindowDataContainer::getSubWindowResolutionPosition(SubWindowType::Type enumType) const
{
    const auto pTransformation = transformation();
    const Position* pPosition = readFields(m_struWindows, enumType).pPosition;
    return pTransformation && pPosition ? pTransformation->devicePosition2ResolutionPosition(*pPosition) : Position();
}

// There is no test for an equal value here, so setting the same rectangle again still sends the
// signal.
void CWindowDataContainer::setSubWindowResolutionPosition(SubWindowType::Type enumType,
                                                          const Position& struResolutionPosition)
{
    const auto pTransformation = transformation();
    Position* pPosition = subWindowFields(m_struWindows, enumType).pPosition;
    if (!pTransformation || !pPosition)
        return;
    *pPosition = pTransformation->resolutionPosition2DevicePosition(struResolutionPosition);
    // The signal carries the rectangle in program pixels as it was passed in, not the device
    // rectangle just stored.
    emit signalSubWindowPositionChanged(enumType, struResolutionPosition);
}

// Finds the right and bottom edges that enclose the window's sub-windows, in program pixels.
// Hidden sub-windows count as well, since visibility is not looked at.
void CWindowDataContainer::getSubWindowsExtent(int& iRight, int& iBottom) const
{
    // Set before the switch, so a window type without sub-windows returns 0 for both.
    iRight = 0;
    iBottom = 0;
    std::vector<SubWindowType::Type> vecTypes;
    switch (m_enumWindowType) {
    case ProgramWindowType::Clock: vecTypes.assign(std::begin(kClockSubWindows), std::end(kClockSubWindows)); break;
    case ProgramWindowType::Event: vecTypes.assign(std::begin(kEventSubWindows), std::end(kEventSubWindows)); break;
    case ProgramWindowType::Countdown: vecTypes = {SubWindowType::RemainingTime}; break;
    default: return;
    }
    for (SubWindowType::Type enumType : vecTypes) {
        const Position rect = getSubWindowResolutionPosition(enumType);
        // The right edge is position plus width: rectangles at x 14 with width 310 and at x 375
        // with width 207 end at 324 and 582, so iRight becomes 582.
        iRight = std::max(iRight, rect.positionX + rect.width);
        iBottom = std::max(iBottom, rect.positionY + rect.height);
    }
}

// The caller's vector is emptied first. Clock and event windows fill it from the tables above;
// other types, the countdown included, leave it empty. The visibility in an entry is the state at
// the time of the call and does not follow later changes.
void CWindowDataContainer::getSubWindowList(std::vector<SubWindowEntry>& vecSubWindows) const
{
    vecSubWindows.clear();
    const auto append = [&](SubWindowType::Type enumType) {
        vecSubWindows.push_back({enumType, SubWindowType::type2QString(enumType), isSubWindowVisible(enumType)});
    };
    if (m_enumWindowType == ProgramWindowType::Clock)
        std::for_each(std::begin(kClockSubWindows), std::end(kClockSubWindows), append);
    else if (m_enumWindowType == ProgramWindowType::Event)
        std::for_each(std::begin(kEventSubWindows), std::end(kEventSubWindows), append);
}

// The selection is a member beside the window record, not a part of it, so it is not carried along
// when the record is copied.
void CWindowDataContainer::setSelectedSubWindow(SubWindowType::Type enumType)
{
    if (store(&m_enumSelectedSubWindow, enumType))
        emit signalSelectedSubWindowChanged(enumType);
}

// The record holds the style as a string, which is converted on each call.
ClockIconStyle::Type CWindowDataContainer::getClockIconStyle() const
{
    return ClockIconStyle::string2Type(m_struWindows.ClockParam.ClockIcon.type);
}

// The string is stored as passed, without a check that it names a known style.
void CWindowDataContainer::setClockIconStyle(const std::string& strClockIcon)
{
    if (store(&m_struWindows.ClockParam.ClockIcon.type, strClockIcon))
        emit signalClockIconStyleChanged(strClockIcon);
}

// Takes over the whole record except the picture number, which has to go through replaceReference.
void CWindowDataContainer::setCountdown(const Datacourt::ProgramModuleNameSpace::Countdown& struCountdown)
{
    const int iBackPicId = m_struWindows.Countdown.backPicId;
    m_struWindows.Countdown = struCountdown;
    // The old number is put back so that replaceReference sees a difference. With old 5 and new 8,
    // the copy brings in 8, this line restores 5, and the call below releases 5, records 8 and
    // stores 8. Without this line it would find 8 already there and return.
    m_struWindows.Countdown.backPicId = iBackPicId;
    // A new background picture is counted like one set on its own, and the
    // cached path follows it (no signal: the record is stored silently).
    if (iBackPicId == struCountdown.backPicId)
        return;
    replaceReference(&m_struWindows.Countdown.backPicId, struCountdown.backPicId);
    if (m_enumWindowType == Datacourt::ProgramWindowType::Countdown)
        refreshBackgroundPicturePath();
}

// Without an event resource, struResource keeps what the caller put in it.
void CWindowDataContainer::getEventResource(Datacourt::ProgramModuleNameSpace::EventResource& struResource) const
{
    if (hasEventResource())
        struResource = m_struWindows.EventParam.EventResourceList.front();
}

// Replaces the whole list, so exactly one resource is left whatever was there before.
void CWindowDataContainer::setEventResource(const Datacourt::ProgramModuleNameSpace::EventResource& struResource)
{
    m_struWindows.EventParam.EventResourceList = {struResource};
}

void CWindowDataContainer::clearEventResources()
{
    m_struWindows.EventParam.EventResourceList.clear();
}

std::string CWindowDataContainer::getNVRChannels() const
{
    return hasEventResource() ? m_struWindows.EventParam.EventResourceList.front().channelList : std::string();
}

// Without an event resource there is nowhere to keep the channels and they are dropped, so
// setEventResource has to come first.
void CWindowDataContainer::setNVRChannels(const std::string& strChannels)
{
    if (hasEventResource())
        m_struWindows.EventParam.EventResourceList.front().channelList = strChannels;
}

void CWindowDataContainer::setMaxCount(int iMaxCount)
{
    m_struWindows.EventParam.PeopleCounting.maxPeopleNumber = iMaxCount;
}

void CWindowDataContainer::setAlarmBackgroundPictureId(int iPictureId)
{
    int* pField = &m_struWindows.EventParam.alarmBackPicId;
    // Returning here also skips the path refresh and the signal, which replaceReference's own test
    // would not do.
    if (*pField == iPictureId)
        return;
    replaceReference(pField, iPictureId);
    // The path follows the number just stored, so this must come after replaceReference and before
    // the signal.
    refreshAlarmPicturePath();
    emit signalBackgroundPictureChanged(iPictureId);
}

// Switches which picture is displayed without changing either picture number. Both cases refresh
// the path first and then send the same background signal with the number of the picture now
// shown; signalShowAlarmPic comes last.
void CWindowDataContainer::showAlarmPicture(bool bShow)
{
    if (bShow) {
        refreshAlarmPicturePath();
        emit signalBackgroundPictureChanged(getAlarmBackgroundPictureId());
    } else {
        refreshBackgroundPicturePath();
        emit signalBackgroundPictureChanged(getBackgroundPictureId());
    }
    emit signalShowAlarmPic(bShow);
}

// Like the two audio setters below, it records the change of material but sends no signal.
void CWindowDataContainer::setPeopleCountingAudioId(int iMaterialId)
{
    replaceReference(&m_struWindows.EventParam.peopleAudioNo, iMaterialId);
}

void CWindowDataContainer::setMaskAudioId(int iMaterialId)
{
    replaceReference(&m_struWindows.EventParam.maskAudioNo, iMaterialId);
}

void CWindowDataContainer::setTemperatureAudioId(int iMaterialId)
{
    replaceReference(&m_struWindows.EventParam.temperatureAudioNo, iMaterialId);
}

// Keeps the material records in step with the field: the old number is released, the new one
// recorded and then stored. pField must not be null.
void CWindowDataContainer::replaceReference(int* pField, int iMaterialId)
{
    // Setting the same number again must not touch the records.
    if (*pField == iMaterialId)
        return;
    // The old number is still in the field at this point, so the release has to come before the
    // assignment.
    editingResources()->delRecord(*pField);
    editingResources()->addRecord(iMaterialId);
    *pField = iMaterialId;
}

} // namespace Canvasmith
