/*
 * Finds the places in a window record that hold the attributes of one sub-window, so that other
 * code can read or write them without knowing the record's layout. subWindowFields picks the
 * record part by type and mostly passes it to a helper for clock texts, event texts or icons,
 * which fills in the pointers that kind has. The pointers lead into the caller's record: writing
 * through them changes it, and they are valid only as long as the record lives and stays in place.
 */
#include "model/SubWindowFields.h"

#include "model/SubWindowType.h"

namespace Canvasmith {

namespace {

using Datacourt::ProgramModuleNameSpace::FontConfig;
using Datacourt::ProgramModuleNameSpace::IconParam;
using Datacourt::ProgramModuleNameSpace::PromptText;

// pText, pBackColor, pIcon and the alarm pointers stay null for clock and countdown texts.
SubWindowFields clockText(FontConfig& text)
{
    SubWindowFields fields;
    fields.pEnabled = &text.enabled;
    fields.pFontSize = &text.fontSize;
    fields.pFontColor = &text.FontColor;
    fields.pPosition = &text.Position;
    return fields;
}

// An event text with the attributes its row names: a number has no text,
// the remaining places show only the alarm colour, prompts have a back
// colour or alarm texts.
enum EventTextKind
{
    TitleText,
    NumberText,
    RemainingNumberText,
    BackedText,
    AlarmText,
};

// Visibility, size and position are common to the kinds; the kind adds the rest. AlarmText gets
// both font colours and both texts, RemainingNumberText only the alarm colour, so pFontColor is
// null there and has to be tested before use.
SubWindowFields eventText(PromptText& text, EventTextKind enumKind)
{
    SubWindowFields fields;
    fields.pEnabled = &text.enabled;
    fields.pFontSize = &text.fontSize;
    fields.pPosition = &text.Position;
    if (enumKind != RemainingNumberText)
        fields.pFontColor = &text.FontColor;
    if (enumKind == RemainingNumberText || enumKind == AlarmText)
        fields.pAlarmFontColor = &text.alarmFontColor;
    if (enumKind == BackedText)
        fields.pBackColor = &text.BackColor;
    if (enumKind != NumberText && enumKind != RemainingNumberText)
        fields.pText = &text.text;
    if (enumKind == AlarmText)
        fields.pAlarmText = &text.alarmText;
    return fields;
}

SubWindowFields icon(IconParam& param)
{
    SubWindowFields fields;
    fields.pEnabled = &param.enabled;
    fields.pPosition = &param.Position;
    fields.pIcon = &param.iconMaterialNo;
    return fields;
}

} // namespace

SubWindowFields subWindowFields(Datacourt::ProgramModuleNameSpace::Windows& windows, int iType)
{
    auto& clock = windows.ClockParam;
    auto& event = windows.EventParam;
    auto& people = event.PeopleCounting;
    SubWindowFields fields;
    switch (iType) {
    // Unlike the other icons, the clock's gets no pIcon, so an icon type does not guarantee that
    // pointer.
    case SubWindowType::ClockIcon:
        fields.pEnabled = &clock.ClockIcon.enabled;
        fields.pPosition = &clock.ClockIcon.Position;
        return fields;
    case SubWindowType::Date: return clockText(clock.YmdParam);
    case SubWindowType::Weekday: return clockText(clock.WeekParam);
    case SubWindowType::Time: return clockText(clock.HmsParam);
    case SubWindowType::RemainingTime:
        // The countdown's text is always shown: it has no visibility.
        fields = clockText(windows.Countdown.TimeFontCfg);
        // clockText has just set this pointer, so it is cleared after the call, not before.
        fields.pEnabled = nullptr;
        return fields;
    case SubWindowType::EventTitle: return eventText(event.Title, TitleText);
    case SubWindowType::PeopleIcon: return icon(people.PeopleIcon);
    case SubWindowType::Prompt: return eventText(people.Prompt, AlarmText);
    case SubWindowType::InsidePeopleTitle: return eventText(people.InsidePeopleTitle, TitleText);
    case SubWindowType::InsidePeopleNumber: return eventText(people.InsidePeopleNumber, NumberText);
    case SubWindowType::AvailablePeopleTitle: return eventText(people.AvailablePeopleTitle, TitleText);
    case SubWindowType::AvailablePeopleNumber: return eventText(people.AvailablePeopleNumber, RemainingNumberText);
    case SubWindowType::MaskPrompt: return eventText(event.Mask, BackedText);
    case SubWindowType::MaskIcon: return icon(event.MaskIcon);
    case SubWindowType::TemperaturePrompt: return eventText(event.TemperaturePrompt, BackedText);
    case SubWindowType::TemperatureIcon: return icon(event.TemperatureIcon);
    default: return fields;
    }
}

} // namespace Canvasmith
