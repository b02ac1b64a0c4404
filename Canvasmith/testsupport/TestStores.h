// The data library's stores as the editor's tests reach them.
#pragma once

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Keel/CSingleton.h>

namespace Canvasmith {

inline Datacourt::CProgramBasicInfoManager* programStore()
{
    return Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
}

} // namespace Canvasmith
