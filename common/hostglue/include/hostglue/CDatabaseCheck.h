#pragma once
#include <Datacourt/CBaseDBCheckImpl.h>
#include <Datacourt/CDBCheckImplHelper.h>

#include <QString>

#include <string>

namespace hostglue {

// The check that one database of the data library exists ("DevicesDB",
// "ScheduleEditorDB", ...). The message holds what the check found: the
// database's path, or which database is missing and where it was looked for.
// One check per thread at a time.
class CDatabaseCheck : public Datacourt::CBaseDBCheckImpl, public Datacourt::CDBCheckImplHelper
{
public:
    explicit CDatabaseCheck(std::string strDatabase);

    bool CheckDB() override;
    QString GetCheckMessage() override;

protected:
    bool AcceptDatabase(const std::string& strName, const QString& strPath, QString& strMessage) override;

private:
    const std::string m_strDatabase;
    QString m_strMessage;
};

// Runs the check of strDatabase; true when it exists. strMessage receives
// what the check found, for the caller's log line.
bool DatabaseExists(const std::string& strDatabase, QString& strMessage);

} // namespace hostglue
