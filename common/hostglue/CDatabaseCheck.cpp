/*
 * Looks up one database by name through the data library's check operation and hands back the
 * result with its message.
 */
#include "hostglue/CDatabaseCheck.h"

#include <Datacourt/CDBCheckOperation.h>

#include <utility>

namespace hostglue {

CDatabaseCheck::CDatabaseCheck(std::string strDatabase) : m_strDatabase(std::move(strDatabase))
{
}

bool CDatabaseCheck::CheckDB()
{
    return CheckSingleDBExisted(m_strMessage, m_strDatabase);
}

QString CDatabaseCheck::GetCheckMessage()
{
    return m_strMessage;
}

// Adds no condition of its own: every candidate is accepted and the message stays untouched.
bool CDatabaseCheck::AcceptDatabase(const std::string&, const QString&, QString&)
{
    return true;
}

bool DatabaseExists(const std::string& strDatabase, QString& strMessage)
{
    auto* pCheck = new CDatabaseCheck(strDatabase);
    Datacourt::CDBCheckOperation operation(pCheck); // owns the check from here on
    const bool bFound = operation.Exec() == Datacourt::CDBBaseOperation::ResultOk;
    // Read while operation is still in scope, since the check belongs to it.
    strMessage = pCheck->GetCheckMessage();
    return bFound;
}

} // namespace hostglue
