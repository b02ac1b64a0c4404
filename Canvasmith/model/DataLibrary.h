// The data library's process-wide stores as the editor's models reach them.
// GUI thread, like the models.
#pragma once
#include <Datacourt/CImageAccessor.h>
#include <Datacourt/CProgramResourceInfo.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/EditingProgramResourceManager.h>

#include <memory>

namespace Canvasmith {

Datacourt::CProgramResourceManager* materialStore();
Datacourt::EditingProgramResourceManager* editingResources();
Datacourt::CImageAccessor* imageCache();

// The stored material, or null when the id is 0 or the store does not know
// it (the latter is logged).
std::shared_ptr<Datacourt::CProgramResourceInfo> findMaterial(int nMaterialId);

// Releases from the editing-resource record every material reference of
// the window record that the record's own counting finds in it, play items
// included.
void releaseWindowMaterials(const Datacourt::ProgramModuleNameSpace::Windows& windows);

} // namespace Canvasmith
