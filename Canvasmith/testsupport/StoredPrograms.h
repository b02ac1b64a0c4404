// Program records as the program store keeps them, for tests that store a
// program and open it in the editor.
#pragma once
#include <Datacourt/ProgramRecords.h>

#include <string>

namespace Canvasmith {

// A normal program of one empty page "Page1" at that resolution.
Datacourt::ProgramModuleNameSpace::Program onePageProgram(const std::string& strName, int iWidth = 1920,
                                                          int iHeight = 1080,
                                                          const std::string& strResolution = "1920*1080");
// A text window (id and layer iId) at that place, in uniform coordinates,
// whose one play item shows the text material.
Datacourt::ProgramModuleNameSpace::Windows
storedTextWindow(int iId, const Datacourt::TinyXMLNameSpace::Position& position, int iTextMaterial);

} // namespace Canvasmith
