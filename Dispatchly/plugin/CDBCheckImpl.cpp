/*
 * Asks the helper whether the release database exists and keeps the message it fills in.
 */
#include "CDBCheckImpl.h"

namespace dispatchly {

bool CDBCheckImpl::CheckDB()
{
    return CheckSingleDBExisted(m_strMessage, m_strDatabase);
}

QString CDBCheckImpl::GetCheckMessage()
{
    return m_strMessage;
}

// Accepts whatever database is found, so existence alone decides.
bool CDBCheckImpl::AcceptDatabase(const std::string&, const QString&, QString&)
{
    return true;
}

} // namespace dispatchly
