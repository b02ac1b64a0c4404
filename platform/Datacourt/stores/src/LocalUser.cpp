/*
 * Gives one local user its operations, which it passes on to the shared store together with its id
 * or itself.
 */
#include "Datacourt/LocalUser.h"

#include "Datacourt/DatacourtError.h"

#include "CLocalUserStore.h"
#include "DcLog.h"

#include <QDateTime>

namespace Datacourt {

// Shared ownership keeps the store alive as long as this user; the methods use it unchecked, so it
// must not be null.
LocalUser::LocalUser(std::shared_ptr<CLocalUserStore> pStore) : m_pStore(std::move(pStore))
{
}

LocalUser::~LocalUser() = default;

bool LocalUser::VerifyPassword(const std::string& strPassword) const
{
    return m_pStore->verifyPassword(m_nId, strPassword);
}

bool LocalUser::UpdateLoginInfo()
{
    // The login time is in whole seconds since 1970, UTC.
    return m_pStore->updateLoginTime(*this, QDateTime::currentSecsSinceEpoch());
}

bool LocalUser::UpdateRememberInfo(bool bRememberPassword, bool bAutoLogin)
{
    return m_pStore->updateRemember(*this, bRememberPassword, bAutoLogin);
}

bool LocalUser::SetUserInfos(const std::string& strName, const std::string& strPassword, const std::string& strRemark,
                             int nRole)
{
    // Name and password are required even when just the remark or role changes.
    if (strName.empty() || strPassword.empty())
        return failWith(ErrInvalidArgument,
                        QStringLiteral("local users: change of user %1 without name or password").arg(m_nId));
    return m_pStore->updateInfos(*this, strName, strPassword, strRemark, nRole);
}

} // namespace Datacourt
