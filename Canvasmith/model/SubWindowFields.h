// Where a window record keeps each attribute of a sub-window: one row per
// sub-window type, a null pointer where the type has no such attribute.
// Internal to the window model.
#pragma once
#include <Datacourt/ProgramRecords.h>

#include <string>

namespace Canvasmith {

struct SubWindowFields
{
    bool* pEnabled = nullptr;
    int* pFontSize = nullptr;
    int* pFontColor = nullptr;
    int* pAlarmFontColor = nullptr;
    int* pBackColor = nullptr;
    std::string* pText = nullptr;
    std::string* pAlarmText = nullptr;
    int* pIcon = nullptr;
    Datacourt::TinyXMLNameSpace::Position* pPosition = nullptr;
};

// The fields of that sub-window type in the record; all null for a type
// that names no sub-window.
SubWindowFields subWindowFields(Datacourt::ProgramModuleNameSpace::Windows& windows, int iType);

} // namespace Canvasmith
