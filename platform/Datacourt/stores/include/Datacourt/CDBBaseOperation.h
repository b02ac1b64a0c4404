#pragma once
#include <Datacourt/DatacourtExport.h>

namespace Datacourt {

// A database operation run once by Exec.
class DATACOURT_EXPORT CDBBaseOperation
{
public:
    // Results of Exec.
    enum Result : int
    {
        ResultOk = 0,
        ResultNoCheck = 1,
        ResultFailed = 2
    };

    virtual ~CDBBaseOperation();
    // 0 on success, non-zero otherwise.
    virtual int Exec() = 0;
};

} // namespace Datacourt
