// The database check classes: the abstract bases, the helper and the operation.
#include "Datacourt/CBaseDBCheckImpl.h"
#include "Datacourt/CDBCheckImplHelper.h"
#include "Datacourt/CDBCheckOperation.h"
#include "Datacourt/CDatacourt.h"
#include "Datacourt/DatacourtError.h"

#include "DcLog.h"
#include "OwnerOnly.h"

#include <QFileInfo>

namespace Datacourt {

CBaseDBCheckImpl::~CBaseDBCheckImpl() = default;
CDBCheckImplHelper::~CDBCheckImplHelper() = default;
CDBBaseOperation::~CDBBaseOperation() = default;

// strOut has two meanings: the full path of the file on success, the reason on failure. Each
// failure is also recorded through failWith() with its own error code.
bool CDBCheckImplHelper::CheckSingleDBExisted(QString& strOut, const std::string& strName)
{
    // The name becomes a file name inside the database folder, so separators and the dot names,
    // which could lead elsewhere, are refused before a path is built.
    if (strName.empty() || strName.find_first_of("/\\") != std::string::npos || strName == "." || strName == "..") {
        strOut = QStringLiteral("invalid database name \"%1\"").arg(QString::fromStdString(strName));
        return failWith(ErrInvalidArgument, QStringLiteral("database check: ") + strOut);
    }
    const QString strPath = CDatacourt::databasePath(strName);
    if (!QFileInfo(strPath).isFile()) {
        strOut = QStringLiteral("database \"%1\" not found at %2").arg(QString::fromStdString(strName), strPath);
        return failWith(ErrDatabaseMissing, QStringLiteral("database check: ") + strOut);
    }
    // Checked at every start: a folder an earlier version left open to
    // others becomes the owner's again.
    OwnerOnly::narrow(CDatacourt::databaseFolder());
    // Set before AcceptDatabase() so that strOut is already right when it accepts; a refusal
    // overwrites it, with a general sentence if the check gave no message.
    strOut = strPath;
    QString strMessage;
    if (!AcceptDatabase(strName, strPath, strMessage)) {
        strOut = strMessage.isEmpty() ? QStringLiteral("database \"%1\" refused").arg(QString::fromStdString(strName))
                                      : strMessage;
        return failWith(ErrDatabaseOpen, QStringLiteral("database check: ") + strOut);
    }
    return true;
}

CDBCheckOperation::CDBCheckOperation(CBaseDBCheckImpl* pImpl) : m_pImpl(pImpl)
{
}

CDBCheckOperation::~CDBCheckOperation() = default;

// Keeps a check that could not run apart from one that ran and failed: a null m_pImpl gives
// ResultNoCheck, a false CheckDB() gives ResultFailed.
int CDBCheckOperation::Exec()
{
    if (!m_pImpl) {
        failWith(ErrInvalidArgument, QStringLiteral("database check: no check object"));
        return ResultNoCheck;
    }
    return m_pImpl->CheckDB() ? ResultOk : ResultFailed;
}

} // namespace Datacourt
