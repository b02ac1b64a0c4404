/*
 * Builds program records in memory for tests; neither function touches a store. The program has
 * one page without windows, to which a caller can add windows such as the one storedTextWindow
 * makes.
 */
#include "StoredPrograms.h"

#include <Datacourt/ProgramWindowType.h>

namespace Canvasmith {

namespace Content = Datacourt::ProgramModuleNameSpace;

Content::Program onePageProgram(const std::string& strName, int iWidth, int iHeight, const std::string& strResolution)
{
    Content::Program program;
    program.programName = strName;
    program.programType = "normal";
    program.Resolution = {strResolution, iWidth, iHeight};
    Content::Page page;
    page.id = 1;
    page.PageBasicInfo.initDefault();
    page.PageBasicInfo.pageName = "Page1";
    program.PageList.push_back(page);
    return program;
}

Content::Windows storedTextWindow(int iId, const Datacourt::TinyXMLNameSpace::Position& position, int iTextMaterial)
{
    Content::Windows text;
    text.id = iId;
    // The layer follows the id, so windows with different ids also get different layers.
    text.layerNo = iId;
    text.WinMaterialInfo =
        Datacourt::ProgramWindowType::windowType2WinMaterialInfo(Datacourt::ProgramWindowType::Document);
    text.Position = position;
    Content::PlayItem item;
    item.id = 1;
    // The material id is taken as given, without a check that it exists.
    item.materialNo = iTextMaterial;
    text.PlayItemList.push_back(item);
    return text;
}

} // namespace Canvasmith
