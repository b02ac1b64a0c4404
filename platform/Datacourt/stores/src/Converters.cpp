/*
 * Translates between the words stored in programs and materials, the numeric types used in code,
 * and the captions shown to users, and packs colours into integers. Nearly all of it is lookup in
 * constant tables: some rows are searched by word, others are indexed directly by the enum value,
 * so their order is part of the contract. Words without a match give Unknown or an empty text
 * rather than an error. Captions are translated at the time of the call.
 */
#include "Datacourt/ColorConvert.h"
#include "Datacourt/MaterialType.h"
#include "Datacourt/ProgramType.h"
#include "Datacourt/ProgramWindowType.h"

#include <MaterialVocabulary.h>

#include <QCoreApplication>

#include <algorithm>
#include <cctype>

namespace Datacourt {

namespace MV = MaterialVocabulary;

namespace {

// One material type with its word and file suffixes. The row points at the vocabulary's objects
// instead of copying them, so building the table reads none of those strings.
struct MaterialWord
{
    int nType;
    const std::string* pWord;
    const std::vector<std::string>* pSuffixes;
};

// Stands in for a suffix list where a type has none, so that suffix2Type() can dereference
// pSuffixes in every row.
const std::vector<std::string> kNoSuffix;

// Searched from the top: if a suffix stood in two lists, the earlier row would decide.
const MaterialWord kMaterialWords[] = {
    {MaterialType::Picture, &MV::STATIC_TYPE_PICTURE, &MV::PICTURE_EXTENSION_LIST},
    {MaterialType::Audio, &MV::STATIC_TYPE_AUDIO, &MV::AUDIO_EXTENSION_LIST},
    {MaterialType::Video, &MV::STATIC_TYPE_VIDEO, &MV::VIDEO_EXTENSION_LIST},
    {MaterialType::Document, &MV::STATIC_TYPE_DOCUMENT, &MV::DOCUMENT_EXTENSION_LIST},
    {MaterialType::Pdf, &MV::STATIC_TYPE_PDF, &MV::PDF_EXTENSION_LIST},
    {MaterialType::App, &MV::STATIC_TYPE_APP, &MV::APP_EXTENSION_LIST},
    {MaterialType::Web, &MV::STATIC_TYPE_WEB, &MV::WEB_EXTENSION_LIST},
    {MaterialType::Flash, &MV::STATIC_TYPE_FLASH, &kNoSuffix},
};

// Window type <-> material-kind words; the first row of a window type is
// the one windowType2WinMaterialInfo gives.
struct WindowKind
{
    // szClass chooses which one of the three words after it is filled; the other two are "" in
    // each row.
    ProgramWindowType::Type type;
    const char* szClass;
    const char* szStatic;
    const char* szDynamic;
    const char* szOther;
};

// Web and LiveVideo have two rows each. Both rows are recognised when reading, but writing uses
// the upper one: Web becomes static "web", and LiveVideo becomes dynamic "realStream", not
// "localInput".
const WindowKind kWindowKinds[] = {
    {ProgramWindowType::Picture, "static", "picture", "", ""},
    {ProgramWindowType::Video, "static", "video", "", ""},
    {ProgramWindowType::Audio, "static", "audio", "", ""},
    {ProgramWindowType::Document, "static", "document", "", ""},
    {ProgramWindowType::Pdf, "static", "pdf", "", ""},
    {ProgramWindowType::App, "static", "app", "", ""},
    {ProgramWindowType::Web, "static", "web", "", ""},
    {ProgramWindowType::Flash, "static", "flash", "", ""},
    {ProgramWindowType::Web, "dynamic", "", "web", ""},
    {ProgramWindowType::Call, "dynamic", "", "call", ""},
    {ProgramWindowType::DynamicPic, "dynamic", "", "dynamicPic", ""},
    {ProgramWindowType::LiveVideo, "dynamic", "", "realStream", ""},
    {ProgramWindowType::CapturePic, "dynamic", "", "capturePic", ""},
    {ProgramWindowType::Clock, "other", "", "", "clock"},
    {ProgramWindowType::Weather, "other", "", "", "weather"},
    {ProgramWindowType::Countdown, "other", "", "", "countdown"},
    {ProgramWindowType::LiveVideo, "other", "", "", "localInput"},
    {ProgramWindowType::Button, "other", "", "", "hyperlinkBtn"},
    {ProgramWindowType::Event, "other", "", "", "event"},
};

// Indexed by the enum value, so the order has to follow ProgramWindowType::Type from Empty to
// Event. QT_TRANSLATE_NOOP only marks the texts for translation; type2QString() does the lookup.
const char* const kWindowTypeNames[] = {
    QT_TRANSLATE_NOOP("ProgramWindowType", "Empty Window"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Template Window"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Button"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Picture"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Video"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Audio"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Text"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "PDF"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "App"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Live Video"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Flash"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Clock"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Countdown"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Weather"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Call"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Web Page"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Dynamic Picture"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Capture Picture"),
    QT_TRANSLATE_NOOP("ProgramWindowType", "Event"),
};

// Both arrays are indexed by ProgramType::Type, from Normal at 0 to Decode at 2.
const char* const kProgramTypeWords[] = {"normal", "touch", "decode"};
const char* const kProgramTypeNames[] = {
    QT_TRANSLATE_NOOP("ProgramType", "Normal"),
    QT_TRANSLATE_NOOP("ProgramType", "Touch"),
    QT_TRANSLATE_NOOP("ProgramType", "Decode"),
};

struct ResolutionRow
{
    const char* szWord;
    int nWidth;
    int nHeight;
};
// The row index is the resolution type. The rows before SelfDefine have a fixed size; the last two
// hold zeros because no single size belongs to them.
const ResolutionRow kResolutions[] = {
    {"1920*1080", 1920, 1080}, {"1080*1920", 1080, 1920}, {"3840*2160", 3840, 2160},
    {"2160*3840", 2160, 3840}, {"selfDefine", 0, 0},      {"all", 0, 0},
};

std::string lower(std::string str)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can be.
    std::transform(str.begin(), str.end(), str.begin(), [](unsigned char c) { return std::tolower(c); });
    return str;
}

} // namespace

std::string MaterialType::type2String(int nType)
{
    for (const MaterialWord& row : kMaterialWords)
        if (row.nType == nType)
            return *row.pWord;
    return std::string();
}

int MaterialType::string2Type(const std::string& strWord)
{
    for (const MaterialWord& row : kMaterialWords)
        if (*row.pWord == strWord)
            return row.nType;
    return Unknown;
}

int MaterialType::suffix2Type(const std::string& strSuffix)
{
    // Only the argument is lowered, so "MP4" can match a list entry "mp4", while an entry with
    // capitals would never be found.
    const std::string strLower = lower(strSuffix);
    for (const MaterialWord& row : kMaterialWords)
        if (std::find(row.pSuffixes->begin(), row.pSuffixes->end(), strLower) != row.pSuffixes->end())
            return row.nType;
    return Unknown;
}

// Also covers RealStream, DynamicPic and NvrChannel, which have no row in kMaterialWords and so no
// word or suffix there.
ProgramWindowType::Type ProgramWindowType::materialType2WindowType(int nMaterialType)
{
    switch (nMaterialType) {
    case MaterialType::Picture: return Picture;
    case MaterialType::Audio: return Audio;
    case MaterialType::Video: return Video;
    case MaterialType::Document: return Document;
    case MaterialType::Pdf: return Pdf;
    case MaterialType::App: return App;
    case MaterialType::Web: return Web;
    case MaterialType::Flash: return Flash;
    case MaterialType::RealStream: return LiveVideo;
    case MaterialType::DynamicPic: return DynamicPic;
    case MaterialType::NvrChannel: return Event;
    default: return Unknown;
    }
}

ProgramWindowType::Type
ProgramWindowType::winMaterialInfo2WindowType(const ProgramModuleNameSpace::WinMaterialInfo& info)
{
    // A window without a material class is Empty; Unknown is kept for a class or word that no row
    // knows.
    if (info.materialType.empty())
        return Empty;
    for (const WindowKind& row : kWindowKinds) {
        if (info.materialType != row.szClass)
            continue;
        // The test for a non-empty row word is essential. Without it, a window with class "static"
        // and word "video" would match the first row, Picture, because its empty dynamicType
        // equals that row's empty szDynamic.
        if ((*row.szStatic && info.staticMaterialType == row.szStatic) ||
            (*row.szDynamic && info.dynamicType == row.szDynamic) || (*row.szOther && info.otherType == row.szOther))
            return row.type;
    }
    return Unknown;
}

// Fills the words from the first row of the type. A type without a row, such as Empty, gets the
// info as it was constructed.
ProgramModuleNameSpace::WinMaterialInfo ProgramWindowType::windowType2WinMaterialInfo(Type type)
{
    ProgramModuleNameSpace::WinMaterialInfo info;
    for (const WindowKind& row : kWindowKinds) {
        if (row.type != type)
            continue;
        info.materialType = row.szClass;
        info.staticMaterialType = row.szStatic;
        info.dynamicType = row.szDynamic;
        info.otherType = row.szOther;
        break;
    }
    return info;
}

QString ProgramWindowType::type2QString(Type type)
{
    // Keeps the index inside kWindowTypeNames; Unknown and other values outside the range get
    // their own caption.
    if (type < Empty || type > Event)
        return QCoreApplication::translate("ProgramWindowType", "Unknown");
    return QCoreApplication::translate("ProgramWindowType", kWindowTypeNames[type]);
}

QString ProgramWindowType::windowCaption(int nWindowId, Type type)
{
    // Window 3 of type Video gives "3-Video", with the second part in the current language.
    return QStringLiteral("%1-%2").arg(nWindowId).arg(type2QString(type));
}

QString ProgramWindowType::windowCaption(const ProgramModuleNameSpace::Windows& window)
{
    return windowCaption(window.id, winMaterialInfo2WindowType(window.WinMaterialInfo));
}

ProgramType::Type ProgramType::string2Type(const std::string& strWord)
{
    // The bound 3 is the length of kProgramTypeWords and has to grow with it.
    for (int i = 0; i < 3; ++i)
        if (strWord == kProgramTypeWords[i])
            return static_cast<Type>(i);
    return Unknown;
}

std::string ProgramType::type2String(Type type)
{
    return type >= Normal && type <= Decode ? kProgramTypeWords[type] : std::string();
}

QString ProgramType::type2QString(Type type)
{
    return type >= Normal && type <= Decode ? QCoreApplication::translate("ProgramType", kProgramTypeNames[type])
                                            : QString();
}

int ProgramResolution::string2Type(const std::string& strWord)
{
    // All is the last row, so the loop includes it.
    for (int i = 0; i <= All; ++i)
        if (strWord == kResolutions[i].szWord)
            return i;
    return Unknown;
}

std::string ProgramResolution::type2String(int nType)
{
    return nType >= 0 && nType <= All ? kResolutions[nType].szWord : std::string();
}

QString ProgramResolution::type2QString(int nType)
{
    // SelfDefine and All need a readable caption in place of their stored word. The fixed sizes
    // show the word itself, such as "1920*1080", and a type out of range gives an empty text.
    if (nType == SelfDefine)
        return QCoreApplication::translate("ProgramResolution", "Custom");
    if (nType == All)
        return QCoreApplication::translate("ProgramResolution", "All");
    return QString::fromStdString(type2String(nType));
}

bool ProgramResolution::type2ResolutionValue(int& nWidth, int& nHeight, int nType)
{
    // Cleared first, so a caller that gets false also finds 0 by 0. Type 1 gives 1080 by 1920 and
    // true; SelfDefine and All give false.
    nWidth = nHeight = 0;
    if (nType < 0 || nType >= SelfDefine)
        return false;
    nWidth = kResolutions[nType].nWidth;
    nHeight = kResolutions[nType].nHeight;
    return true;
}

QColor Int2Color(int nColor)
{
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x3CC878 gives 60, 200, 120.
    // Higher bits are ignored and the colour is opaque.
    return QColor((nColor >> 16) & 0xFF, (nColor >> 8) & 0xFF, nColor & 0xFF);
}

int Color2Int(const QColor& color)
{
    // Alpha is not stored, so a translucent colour comes back from Int2Color() opaque.
    return (color.red() << 16) | (color.green() << 8) | color.blue();
}

} // namespace Datacourt
