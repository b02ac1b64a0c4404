#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CDBBaseOperation.h"

#include <memory>

namespace Datacourt {

class CBaseDBCheckImpl;

// Runs a database check; owns the check object given to it.
class DATACOURT_EXPORT CDBCheckOperation : public CDBBaseOperation
{
public:
    explicit CDBCheckOperation(CBaseDBCheckImpl* pImpl);
    ~CDBCheckOperation() override;

    // ResultOk when the database was found, ResultNoCheck without a check
    // object, ResultFailed when the check failed.
    int Exec() override;

private:
    std::unique_ptr<CBaseDBCheckImpl> m_pImpl;
};

} // namespace Datacourt
