/*
 * Reaches three process-wide stores through their singletons and builds two operations on them:
 * finding a material by its id, and giving back the material references that a window holds.
 */
#include "model/DataLibrary.h"

#include <Keel/CLog.h>
#include <Keel/CSingleton.h>

namespace Canvasmith {

Datacourt::CProgramResourceManager* materialStore()
{
    return Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance();
}

Datacourt::EditingProgramResourceManager* editingResources()
{
    return Keel::CSingleton<Datacourt::EditingProgramResourceManager>::Instance();
}

Datacourt::CImageAccessor* imageCache()
{
    return Keel::CSingleton<Datacourt::CImageAccessor>::Instance();
}

std::shared_ptr<Datacourt::CProgramResourceInfo> findMaterial(int nMaterialId)
{
    if (nMaterialId == 0)
        return nullptr;
    std::weak_ptr<Datacourt::CProgramResourceInfo> info;
    materialStore()->getResourceInfoByID(info, nMaterialId);
    // Locking gives the caller shared ownership, so the material cannot vanish while it is in use;
    // an expired pointer gives null.
    auto pInfo = info.lock();
    if (!pInfo)
        KEEL_LOG_WARN("The material %d is not in the material store.", nMaterialId);
    return pInfo;
}

void releaseWindowMaterials(const Datacourt::ProgramModuleNameSpace::Windows& windows)
{
    // Counted by the same rule that counts a loaded program, so what a
    // window releases is exactly what loading it added.
    Datacourt::ProgramModuleNameSpace::Program program;
    // addRecord takes a whole program, so the window is wrapped in a program of one page.
    program.PageList.emplace_back();
    program.PageList.back().WindowsList.push_back(windows);
    // A separate local counter, so that counting adds nothing to the shared record.
    Datacourt::EditingProgramResourceManager counter;
    counter.addRecord(program);
    // Each delRecord call takes back one reference, so an entry with a count of 3 needs three
    // calls.
    for (const auto& reference : counter.records())
        for (int n = 0; n < reference.second; ++n)
            editingResources()->delRecord(reference.first);
}

} // namespace Canvasmith
