#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Datacourt/ProgramRecords.h>
// The one table of the materials a page document names, walked by the
// release package (PublishPackage) and the schedule export alike, so a
// terminal gets the same materials from either. Any thread.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace Datacourt {

struct DATACOURT_EXPORT PageMaterial
{
    // Where the page names the material.
    enum Source : int
    {
        PageBackground, // the page's background picture
        StaticWindow,   // an app window's first window-info entry, a static window's play item
        LiveStream,     // a live-stream window's play item: a document, no file
        WindowPicture,  // the picture of a clock, countdown or button window
        EventWindow,    // an event window's pictures, icons, prompt audios and play items
    };
    int nId = 0;
    Source eSource = PageBackground;
    int nWindow = -1; // the window that names it, by its place in the page's WindowsList; -1: the page itself

    // Whether the material's file travels with its document (for kinds that have a file).
    bool sendsFile() const { return eSource != LiveStream; }
};

// Every material the page names, a material named twice listed twice: the
// page's background picture; then per window, by its class and type words:
// an app window's first window-info entry, each play item of another static
// window or of a live-stream window, the picture of a clock, countdown or
// button window, and an event window's background and alarm background
// pictures, its people, mask and temperature icons, its people, mask and
// temperature prompt audios and its play items. Ids of 0 or below are unset
// references, not materials, and are left out.
DATACOURT_EXPORT std::vector<PageMaterial> pageMaterials(const ProgramModuleNameSpace::Page& page);

// What the operator reads when a page names a material that cannot go with
// it: the release and the export say the same, naming things as the
// operator knows them: the material's file (strMaterialName; empty when the
// material library no longer holds the material), the page by its name
// (else by its place in the program, counted from 1) and the program by its
// name.
DATACOURT_EXPORT QString missingMaterialText(const QString& strMaterialName, const ProgramModuleNameSpace::Page& page,
                                             int nPagePlace, const std::string& strProgramName);
// The same when the material's file is no longer the one the store wrote
// (CProgramResourceManager::getMaterialDocument, ErrMaterialChanged), with
// the window that names it by its caption in the editor's window list
// (ProgramWindowType::windowCaption): every text typed into a window is
// named "text.txt", so the window tells which it is.
DATACOURT_EXPORT QString changedMaterialText(const QString& strMaterialName, const PageMaterial& material,
                                             const ProgramModuleNameSpace::Page& page, int nPagePlace,
                                             const std::string& strProgramName);

// The text above for every material of the program that the material
// library no longer holds or whose file is gone (when its file travels with
// it), once per material, in page order: the one decision of what is
// missing, which the release package (its first text is the release's
// cause) and the editor's notice both ask. Any thread.
DATACOURT_EXPORT QStringList missingProgramMaterials(const ProgramModuleNameSpace::Program& program);

} // namespace Datacourt
