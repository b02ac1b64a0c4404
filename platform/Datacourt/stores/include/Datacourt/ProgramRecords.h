#pragma once
#include <Datacourt/DatacourtExport.h>
// Records of a program as the program store keeps it and as the program and
// page documents carry it. Every record is built empty (the state "read from
// a null XML element"), is copyable and compares equal over all its content.
// Positions are kept in uniform coordinates (1920 by 1920). Words are UTF-8.
#include <string>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Datacourt {

namespace TinyXMLNameSpace {

struct DATACOURT_EXPORT Position
{
    int positionX = 0;
    int positionY = 0;
    int height = 0;
    int width = 0;
    Position() = default;
    Position(int x, int y, int h, int w) : positionX(x), positionY(y), height(h), width(w) { }
    bool isEmpty() const { return height <= 0 || width <= 0; }
};

struct DATACOURT_EXPORT CharactersEffect
{
    int fontSize = 30;
    int FontColor = 0xFFFFFF;
    int BackColor = 0;
    int backTransparent = 255; // 0 transparent .. 255 opaque
    std::string scrollDirection = "none";
    int scrollSpeed = 1;
};

DATACOURT_EXPORT bool operator==(const Position& a, const Position& b);
DATACOURT_EXPORT bool operator==(const CharactersEffect& a, const CharactersEffect& b);
inline bool operator!=(const Position& a, const Position& b)
{
    return !(a == b);
}

} // namespace TinyXMLNameSpace

namespace ProgramModuleNameSpace {

using TinyXMLNameSpace::CharactersEffect;
using TinyXMLNameSpace::Position;

struct DATACOURT_EXPORT Resolution
{
    std::string resolutionName = "1920*1080";
    int imageWidth = 1920;
    int imageHeight = 1080;
};

struct DATACOURT_EXPORT WinMaterialInfo
{
    std::string materialType;
    std::string staticMaterialType;
    std::string dynamicType;
    std::string otherType;
};

// Touch settings of a window. A new window has no touch words (neither a
// pop-up nor a jump) until the operator picks them.
struct DATACOURT_EXPORT TouchProperty
{
    std::string windType;      // "popup" or "page"
    std::string hyperlinkType; // "window" or "page"
    int windowId = 0;
    int pageId = 0;
};

struct DATACOURT_EXPORT PlayDuration
{
    std::string durationType = "materialTime"; // or "selfDefine"
    int duration = 60;
};

struct DATACOURT_EXPORT PlayItem
{
    int id = 0;
    int materialNo = 0; // 0: live channel
    int inputChannel = 0;
    std::string playMode = "none";
    std::string playEffect = "none";
    std::string playAudio = "none";
    ::Datacourt::ProgramModuleNameSpace::PlayDuration PlayDuration;
    ::Datacourt::TinyXMLNameSpace::CharactersEffect CharactersEffect;
    std::string switchEffect = "none";
    int pageTime = 10;
    int playCount = 1;
};

struct DATACOURT_EXPORT CharactersAttribute
{
    std::string alignment = "left";
    std::string verticalAlignment = "top";
    std::string font = "normal";
    std::string fontWeight = "normal";
};

struct DATACOURT_EXPORT WindowInfo
{
    int id = 0;
    int materialNo = 0;
};

struct DATACOURT_EXPORT AppWindow
{
    std::vector<WindowInfo> WindowInfoList;
};

// A text shown in a clock, countdown or event window.
struct DATACOURT_EXPORT FontConfig
{
    bool enabled = false;
    int fontSize = 30;
    int FontColor = 0xFFFFFF;
    ::Datacourt::TinyXMLNameSpace::Position Position;
};

// The clock face. type is its word: "none" or "clock1" to "clock6", as the
// page capability and the editor's canvas use it; a number stored by an
// older writer reads as a word that names no face.
struct DATACOURT_EXPORT ClockIcon
{
    bool enabled = false;
    std::string type;
    ::Datacourt::TinyXMLNameSpace::Position Position;
};

struct DATACOURT_EXPORT ClockParam
{
    int backPicId = 0;
    ::Datacourt::ProgramModuleNameSpace::ClockIcon ClockIcon;
    FontConfig YmdParam;
    FontConfig WeekParam;
    FontConfig HmsParam;
};

struct DATACOURT_EXPORT Countdown
{
    std::string endTime; // "yyyyMMddThhmmss+08"
    std::string timeUnit = "second";
    int backPicId = 0;
    FontConfig TimeFontCfg;
};

struct DATACOURT_EXPORT HyperlinkBtn
{
    int backPicId = 0;
    std::string text;
    FontConfig FontCfg;
};

struct DATACOURT_EXPORT EventResource
{
    std::string ipVersion = "v4";
    std::string ipAddress;
    std::string ipv6Address;
    int portNo = 8000;
    std::string userName = "admin";
    std::string passWord; // secret: never logged
    std::string channelList;
};

struct DATACOURT_EXPORT IconParam
{
    bool enabled = false;
    ::Datacourt::TinyXMLNameSpace::Position Position;
    int iconMaterialNo = 0;
};

struct DATACOURT_EXPORT PromptText
{
    bool enabled = false;
    int fontSize = 30;
    int FontColor = 0xFFFFFF;
    int alarmFontColor = 0xFF0000;
    int BackColor = 0;
    ::Datacourt::TinyXMLNameSpace::Position Position;
    std::string text;
    std::string alarmText;
};

struct DATACOURT_EXPORT PeopleCounting
{
    int maxPeopleNumber = 100;
    IconParam PeopleIcon;
    PromptText Prompt;
    PromptText InsidePeopleTitle;
    PromptText InsidePeopleNumber;
    PromptText AvailablePeopleTitle;
    PromptText AvailablePeopleNumber;
};

struct DATACOURT_EXPORT EventParam
{
    int backPicId = 0;
    int alarmBackPicId = 0;
    std::vector<EventResource> EventResourceList;
    ::Datacourt::ProgramModuleNameSpace::PeopleCounting PeopleCounting;
    PromptText Title;
    PromptText Mask;
    IconParam MaskIcon;
    PromptText TemperaturePrompt;
    IconParam TemperatureIcon;
    int peopleAudioNo = -1; // -1: none
    bool peopleAudioEnabled = false;
    int maskAudioNo = -1;
    bool maskAudioEnabled = false;
    int temperatureAudioNo = -1;
    bool temperatureAudioEnabled = false;
};

struct DATACOURT_EXPORT BackPicParam
{
    int backPicId = 0;
};

struct DATACOURT_EXPORT DynamicPic
{
    int materialNo = 0;
    int backPicId = 0;
};

struct DATACOURT_EXPORT CapturePic
{
    int backPicId = 0;
    int ipcMaterialNo = 0;
};

struct DATACOURT_EXPORT Windows
{
    int id = 0;
    ::Datacourt::TinyXMLNameSpace::Position Position;
    int layerNo = 0;
    ::Datacourt::ProgramModuleNameSpace::WinMaterialInfo WinMaterialInfo;
    ::Datacourt::ProgramModuleNameSpace::TouchProperty TouchProperty;
    std::vector<PlayItem> PlayItemList;
    bool enabledAudio = false;
    bool enableHide = false;
    bool enableLock = false;
    ::Datacourt::ProgramModuleNameSpace::AppWindow AppWindow;
    ::Datacourt::ProgramModuleNameSpace::ClockParam ClockParam;
    ::Datacourt::ProgramModuleNameSpace::Countdown Countdown;
    ::Datacourt::ProgramModuleNameSpace::HyperlinkBtn HyperlinkBtn;
    ::Datacourt::ProgramModuleNameSpace::EventParam EventParam;
    ::Datacourt::ProgramModuleNameSpace::CharactersAttribute CharactersAttribute;
    BackPicParam Call;
    ::Datacourt::ProgramModuleNameSpace::DynamicPic DynamicPic;
    ::Datacourt::ProgramModuleNameSpace::CapturePic CapturePic;
    BackPicParam WeatherParam;
};

struct DATACOURT_EXPORT PageBasicInfo
{
    std::string pageName;
    int BackgroundColor = 0xFFFFFF;
    std::string playDurationMode = "selfDefine";
    int playDuration = 60;
    int playCount = 1;
    int backgroundPic = 0; // material id, 0: none
    // The library's defaults for a new page.
    void initDefault();
};

struct DATACOURT_EXPORT Page
{
    int id = 0;
    ::Datacourt::ProgramModuleNameSpace::PageBasicInfo PageBasicInfo;
    std::vector<Windows> WindowsList;
    double scaleRatio = 1.0; // event-window font scale when a template is applied
};

// The pages of a program. A program document written after
// setCreateSplitPage(true) lists only the page ids: the pages then travel as
// page documents of their own. The mark is a writing option, not content: it
// takes no part in equality and is never stored.
class DATACOURT_EXPORT PageList : public std::vector<Page>
{
public:
    PageList() = default;
    PageList(const std::vector<Page>& pages) : std::vector<Page>(pages) { }
    PageList(std::vector<Page>&& pages) : std::vector<Page>(std::move(pages)) { }
    PageList(std::initializer_list<Page> pages) : std::vector<Page>(pages) { }

    void setCreateSplitPage(bool bSplit) { m_bCreateSplitPage = bSplit; }
    bool isCreateSplitPage() const { return m_bCreateSplitPage; }

private:
    bool m_bCreateSplitPage = false;
};

struct DATACOURT_EXPORT Program
{
    unsigned id = 0;         // 0: not stored
    std::string programName; // at most 64 bytes
    std::string programRemarks;
    std::string shareProperty = "public";
    std::string approveState = "approved";
    std::string approveRemarks;
    std::string programType = "normal";
    int orgNo = 1;
    ::Datacourt::ProgramModuleNameSpace::Resolution Resolution;
    ::Datacourt::ProgramModuleNameSpace::PageList PageList;
    std::string coordinateType = "uniformCoordinate";
};

#define DC_RECORD_EQ(T)                                       \
    DATACOURT_EXPORT bool operator==(const T& a, const T& b); \
    inline bool operator!=(const T& a, const T& b)            \
    {                                                         \
        return !(a == b);                                     \
    }
DC_RECORD_EQ(Resolution)
DC_RECORD_EQ(WinMaterialInfo)
DC_RECORD_EQ(TouchProperty)
DC_RECORD_EQ(PlayDuration)
DC_RECORD_EQ(PlayItem)
DC_RECORD_EQ(CharactersAttribute)
DC_RECORD_EQ(WindowInfo)
DC_RECORD_EQ(EventResource)
DC_RECORD_EQ(Windows)
DC_RECORD_EQ(PageBasicInfo)
DC_RECORD_EQ(Page)
DC_RECORD_EQ(Program)
#undef DC_RECORD_EQ

} // namespace ProgramModuleNameSpace

} // namespace Datacourt
