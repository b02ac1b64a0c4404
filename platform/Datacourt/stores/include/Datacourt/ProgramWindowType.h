#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/ProgramRecords.h"

#include <QString>

namespace Datacourt {

// Window types of program windows and their conversion from and to
// material kinds. All static, no shared state.
struct DATACOURT_EXPORT ProgramWindowType
{
    enum Type : int
    {
        Unknown = -1,
        Empty = 0,
        WindowTemplate = 1, // placeholder while a template is dropped; never stored
        Button = 2,
        Picture = 3,
        Video = 4,
        Audio = 5,
        Document = 6,
        Pdf = 7,
        App = 8,
        LiveVideo = 9,
        Flash = 10,
        Clock = 11,
        Countdown = 12,
        Weather = 13,
        Call = 14,
        Web = 15,
        DynamicPic = 16,
        CapturePic = 17,
        Event = 18,
    };
    // From a material kind (MaterialType); Unknown for others.
    static Type materialType2WindowType(int nMaterialType);
    static Type winMaterialInfo2WindowType(const ProgramModuleNameSpace::WinMaterialInfo& info);
    // The material-kind words of a window type; all empty for Empty and Unknown.
    static ProgramModuleNameSpace::WinMaterialInfo windowType2WinMaterialInfo(Type type);
    // Translated name shown in window captions and messages.
    static QString type2QString(Type type);
    // "<id>-<translated type name>": the window's caption in the editor's
    // window list and property pane, by which messages name a window.
    static QString windowCaption(int nWindowId, Type type);
    static QString windowCaption(const ProgramModuleNameSpace::Windows& window);
};

} // namespace Datacourt
