#pragma once
#include <Datacourt/DatacourtExport.h>
// The caption configuration: a scrolling caption shown over a terminal's
// program, with up to five timed messages. The release page fills it, the
// release task keeps it as a document beside the task and turns it into the
// terminal's caption command. Records are plain values (any thread).
#include <string>
#include <vector>

namespace Datacourt {

namespace XMLModuleNameSpace {

// One caption message.
struct DATACOURT_EXPORT InsertMessage
{
    int id = 0;            // message number, 1 upward in list order (gaps allowed)
    std::string title;     // up to 63 bytes; left empty by the release page
    std::string text;      // UTF-8, up to 1023 bytes in the command
    std::string startTime; // "yyyyMMddThhmmss+08"
    std::string endTime;   // "yyyyMMddThhmmss+08"
};

// Where and how the caption is shown.
struct DATACOURT_EXPORT InsertCharacter
{
    std::string positionType = "top"; // "top", "middle", "bottom" or "selfDefine"
    int positionX = 0;                // the area, used with "selfDefine"
    int positionY = 0;
    int height = 100;
    int width = 100;
    int fontSize = 100;
    int fontColor = 0xFFFFFF;             // 0xRRGGBB (Color2Int)
    int backColor = 0x000000;             // 0xRRGGBB
    int backTransparent = 255;            // background alpha 0..255, 255 opaque
    int flag = 0;                         // one byte handed to the terminal as is (0..255)
    std::string scrollDirection = "left"; // "none", "up", "down", "left" or "right"
    int scrollSpeed = 5;                  // 1..9
};

// The whole caption configuration.
struct DATACOURT_EXPORT InsertCharacterCfg
{
    static constexpr size_t kMaxMessages = 5;

    std::string mode = "byTerminal";
    ::Datacourt::XMLModuleNameSpace::InsertCharacter InsertCharacter;
    std::vector<InsertMessage> InsertMessageList; // at most kMaxMessages
};

DATACOURT_EXPORT bool operator==(const InsertMessage& a, const InsertMessage& b);
DATACOURT_EXPORT bool operator==(const InsertCharacter& a, const InsertCharacter& b);
DATACOURT_EXPORT bool operator==(const InsertCharacterCfg& a, const InsertCharacterCfg& b);
inline bool operator!=(const InsertCharacterCfg& a, const InsertCharacterCfg& b)
{
    return !(a == b);
}

} // namespace XMLModuleNameSpace

// Root element of the caption document.
DATACOURT_EXPORT extern const char* const kInsertCharacterRoot; // "InsertCharacterCfg"

// The caption document (UTF-8 XML, root "InsertCharacterCfg" with a version
// attribute; format in docs/content-documents.md).
DATACOURT_EXPORT std::string genTinyXmlDoc(const XMLModuleNameSpace::InsertCharacterCfg& config,
                                           const std::string& strVersion);
// False, with the record reset and the last error ErrBadDocument, when the
// text is not a caption document or holds more than five messages.
DATACOURT_EXPORT bool parseTinyXmlDoc(const std::string& strText, XMLModuleNameSpace::InsertCharacterCfg& config);

} // namespace Datacourt
