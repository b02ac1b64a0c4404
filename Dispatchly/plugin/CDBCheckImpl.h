#pragma once
#include <Datacourt/CBaseDBCheckImpl.h>
#include <Datacourt/CDBCheckImplHelper.h>

#include <QString>

#include <string>

namespace dispatchly {

// The release plug-in's database check: "ReleaseDB" must exist. The message
// holds what the data library's check found. Any thread.
class CDBCheckImpl : public Datacourt::CBaseDBCheckImpl, public Datacourt::CDBCheckImplHelper
{
public:
    bool CheckDB() override;
    QString GetCheckMessage() override;

protected:
    bool AcceptDatabase(const std::string& strName, const QString& strPath, QString& strMessage) override;

private:
    QString m_strMessage;
    const std::string m_strDatabase = "ReleaseDB";
};

} // namespace dispatchly
