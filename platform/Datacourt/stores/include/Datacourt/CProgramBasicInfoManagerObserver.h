#pragma once
#include <Datacourt/DatacourtExport.h>

namespace Datacourt {

// Observer of the program store. Called on the GUI thread.
class DATACOURT_EXPORT CProgramBasicInfoManagerObserver
{
public:
    enum Kind : int
    {
        Reload = 0,
        Add = 1,
        Modify = 2,
        Delete = 3
    };
    struct Param
    {
        int kind = Reload;
        unsigned programId = 0;
    };
    virtual ~CProgramBasicInfoManagerObserver() = default;
    virtual void OnProgramInfoChanged(const Param& param) = 0;
};

} // namespace Datacourt
