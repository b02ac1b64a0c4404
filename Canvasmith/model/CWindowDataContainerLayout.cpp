// The window model: the default layout a new window takes from its type.
#include "model/CWindowDataContainer.h"

#include "model/DataLibrary.h"
#include "model/ModelClock.h"
#include "model/SubWindowFields.h"

#include <Datacourt/CCoordinateTransformation.h>
#include <Datacourt/ColorConvert.h>
#include <Keel/CLog.h>

#include <algorithm>

namespace Canvasmith {

using Datacourt::ProgramWindowType;

namespace {

// Sub-window rectangles of a new clock and countdown window, program
// pixels, before they are fitted into the window's default size.
struct ClockRow
{
    SubWindowType::Type enumType;
    CWindowDataContainer::Position rect;
};
const ClockRow kClockLayout[] = {
    {SubWindowType::ClockIcon, {14, 14, 310, 310}},
    {SubWindowType::Date, {375, 145, 37, 149}},
    {SubWindowType::Weekday, {375, 190, 37, 94}},
    {SubWindowType::Time, {375, 77, 57, 207}},
};
constexpr int kClockTextFontSize = 30;
const CWindowDataContainer::Position kClockWindow(0, 0, 340, 800);
const CWindowDataContainer::Position kCountdownWindow(0, 0, 100, 200);
const CWindowDataContainer::Position kCountdownTime(50, 20, 60, 100);

// A new event window without template: uniform rectangles, all visible.
struct EventRow
{
    SubWindowType::Type enumType;
    CWindowDataContainer::Position rect;
    bool bBlackText; // font colour 0; other rows keep the record's colour
};
const EventRow kEventLayout[] = {
    {SubWindowType::MaskPrompt, {0, 0, 50, 50}, true},
    {SubWindowType::EventTitle, {0, 50, 50, 50}, true},
    {SubWindowType::AvailablePeopleNumber, {0, 100, 50, 50}, false},
    {SubWindowType::AvailablePeopleTitle, {0, 150, 50, 50}, true},
    {SubWindowType::InsidePeopleNumber, {0, 200, 50, 50}, true},
    {SubWindowType::InsidePeopleTitle, {0, 250, 50, 50}, true},
    {SubWindowType::Prompt, {50, 0, 50, 50}, false},
    {SubWindowType::PeopleIcon, {50, 50, 50, 50}, false},
};
constexpr int kEventTextFontSize = 30;

// The countdown's end time is written as UTC+8, whatever the local zone.
constexpr int kEndTimeOffsetSeconds = 8 * 3600;

// Fits a rectangle into the window's default size: a part that sticks out
// is moved in, or cut to the window's side (at xStart, yStart) when it is
// wider or higher than the window.
CWindowDataContainer::Position fitted(CWindowDataContainer::Position rect, const QSize& size, int xStart, int yStart)
{
    if (size.width() < rect.positionX + rect.width) {
        if (size.width() > rect.width) {
            rect.positionX = size.width() - rect.width;
        } else {
            rect.positionX = xStart;
            rect.width = size.width();
        }
    }
    if (size.height() < rect.positionY + rect.height) {
        if (size.height() > rect.height) {
            rect.positionY = size.height() - rect.height;
        } else {
            rect.positionY = yStart;
            rect.height = size.height();
        }
    }
    return rect;
}

} // namespace

void CWindowDataContainer::updateDefaultLayout()
{
    m_struWindows.WinMaterialInfo = ProgramWindowType::windowType2WinMaterialInfo(m_enumWindowType);
    m_struWindows.enableHide = false;
    updateSizeLimits();
    const QSize defaultSize = getWindowDefaultSize();
    setResolutionPosition(Position(0, 0, defaultSize.height(), defaultSize.width()));
    if (!transformation())
        return;
    switch (m_enumWindowType) {
    case ProgramWindowType::Clock: layoutClock(defaultSize); break;
    case ProgramWindowType::Countdown: layoutCountdown(defaultSize); break;
    case ProgramWindowType::Event: layoutEvent(); break;
    default: break;
    }
    updatePaneMask();
}

void CWindowDataContainer::layoutClock(const QSize& defaultSize)
{
    const auto pTransformation = transformation();
    setResolutionPosition(kClockWindow);
    for (const ClockRow& row : kClockLayout) {
        const SubWindowFields fields = subWindowFields(m_struWindows, row.enumType);
        *fields.pPosition = pTransformation->resolutionPosition2DevicePosition(fitted(row.rect, defaultSize, 0, 0));
        // Shown, with black texts readable on a new page's white background.
        *fields.pEnabled = true;
        if (fields.pFontSize) {
            *fields.pFontSize = kClockTextFontSize;
            *fields.pFontColor = 0;
        }
    }
    m_struWindows.ClockParam.ClockIcon.type = ClockIconStyle::type2String(ClockIconStyle::Clock1);
}

void CWindowDataContainer::layoutCountdown(const QSize& defaultSize)
{
    const auto pTransformation = transformation();
    setResolutionPosition(kCountdownWindow);
    auto& countdown = m_struWindows.Countdown;
    countdown.TimeFontCfg.Position =
        pTransformation->resolutionPosition2DevicePosition(fitted(kCountdownTime, defaultSize, 50, 20));
    // One day from now, as the moment it is in UTC+8.
    const QDateTime endTime = modelNow().addDays(1).toOffsetFromUtc(kEndTimeOffsetSeconds);
    countdown.endTime = endTime.toString(QStringLiteral("yyyyMMdd'T'hhmmss")).toStdString() + "+08";
    countdown.timeUnit = "day";
    const int iFontSize = getResolutionPosition().height * 100 / 200;
    countdown.TimeFontCfg.fontSize = std::max(std::min(iFontSize, m_iMaxSubWindowFontSize), m_iMinSubWindowFontSize);
    countdown.TimeFontCfg.FontColor = Datacourt::Color2Int(QColor(QStringLiteral("#ff0000")));
}

void CWindowDataContainer::layoutEvent()
{
    if (m_iEventTemplateId != -1 && layoutEventFromTemplate())
        return;
    // The window keeps its default rectangle.
    for (const EventRow& row : kEventLayout) {
        const SubWindowFields fields = subWindowFields(m_struWindows, row.enumType);
        *fields.pPosition = row.rect;
        *fields.pEnabled = true;
        if (fields.pFontSize)
            *fields.pFontSize = kEventTextFontSize;
        if (row.bBlackText)
            *fields.pFontColor = 0;
    }
    m_struWindows.EventParam.Mask.BackColor = Datacourt::Color2Int(QColor(QStringLiteral("#ffffff")));
}

bool CWindowDataContainer::layoutEventFromTemplate()
{
    Datacourt::Template record;
    const int iClass = Datacourt::TemplateResourceType::WindowTemplate;
    if (!templateStore()->getTemplateInfoByID(record, m_iEventTemplateId, iClass) ||
        record.subWindowRects.size() != static_cast<size_t>(Datacourt::kTemplateSubWindowCount)) {
        KEEL_LOG_WARN("The window template %d is not in the template store; the event window takes the layout "
                      "without template.",
                      m_iEventTemplateId);
        return false;
    }
    templateStore()->loadTemplateResourceToLocal(record, iClass);
    const auto pTransformation = transformation();
    setResolutionPosition(record.windowRect);
    m_struWindows.EventParam = record.eventParam;
    // The template keeps the rectangles in sub-window type order, 14 to 24.
    for (int i = 0; i < Datacourt::kTemplateSubWindowCount; ++i)
        *subWindowFields(m_struWindows, SubWindowType::EventTitle + i).pPosition =
            pTransformation->resolutionPosition2DevicePosition(record.subWindowRects[static_cast<size_t>(i)]);
    // The window now refers to the template's pictures and audio prompts.
    Datacourt::ProgramModuleNameSpace::Windows references;
    references.EventParam = m_struWindows.EventParam;
    addWindowMaterials(references);
    return true;
}

} // namespace Canvasmith
