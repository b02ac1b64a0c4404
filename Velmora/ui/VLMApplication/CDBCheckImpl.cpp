/*
 * Checks that the database "Velmo" exists; GetCheckMessage returns the same member that CheckDB
 * hands to the check.
 */
#include "CDBCheckImpl.h"

namespace Velmora {

bool CDBCheckImpl::CheckDB()
{
    return CheckSingleDBExisted(m_strPath, "Velmo");
}

QString CDBCheckImpl::GetCheckMessage()
{
    return m_strPath;
}

bool CDBCheckImpl::AcceptDatabase(const std::string&, const QString&, QString&)
{
    return true;
}

} // namespace Velmora
