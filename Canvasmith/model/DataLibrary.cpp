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

Datacourt::MultiTemplateManager* templateStore()
{
    return Keel::CSingleton<Datacourt::MultiTemplateManager>::Instance();
}

std::shared_ptr<Datacourt::CProgramResourceInfo> findMaterial(int nMaterialId)
{
    if (nMaterialId == 0)
        return nullptr;
    std::weak_ptr<Datacourt::CProgramResourceInfo> info;
    materialStore()->getResourceInfoByID(info, nMaterialId);
    auto pInfo = info.lock();
    if (!pInfo)
        KEEL_LOG_WARN("The material %d is not in the material store.", nMaterialId);
    return pInfo;
}

void releaseWindowMaterials(const Datacourt::ProgramModuleNameSpace::Windows& windows)
{
    Datacourt::ProgramModuleNameSpace::Page page;
    page.WindowsList.push_back(windows);
    releasePageMaterials(page);
}

void releasePageMaterials(const Datacourt::ProgramModuleNameSpace::Page& page)
{
    // Counted by the same rule that counts a loaded program, so what is
    // released is exactly what loading it added.
    Datacourt::ProgramModuleNameSpace::Program program;
    program.PageList.push_back(page);
    Datacourt::EditingProgramResourceManager counter;
    counter.addRecord(program);
    for (const auto& reference : counter.records())
        for (int n = 0; n < reference.second; ++n)
            editingResources()->delRecord(reference.first);
}

void addWindowMaterials(const Datacourt::ProgramModuleNameSpace::Windows& windows)
{
    Datacourt::ProgramModuleNameSpace::Page page;
    page.WindowsList.push_back(windows);
    addPageMaterials(page);
}

void addPageMaterials(const Datacourt::ProgramModuleNameSpace::Page& page)
{
    Datacourt::ProgramModuleNameSpace::Program program;
    program.PageList.push_back(page);
    editingResources()->addRecord(program);
}

} // namespace Canvasmith
