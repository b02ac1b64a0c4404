#pragma once
#include <Datacourt/CBaseDBCheckImpl.h>
#include <Datacourt/CDBCheckImplHelper.h>

#include <QString>

namespace Velmora {

// The main program's database check: the database "Velmo" must exist.
class CDBCheckImpl : public Datacourt::CBaseDBCheckImpl, public Datacourt::CDBCheckImplHelper
{
public:
    bool CheckDB() override;
    QString GetCheckMessage() override;

protected:
    bool AcceptDatabase(const std::string& strName, const QString& strPath, QString& strMessage) override;

private:
    QString m_strPath;
};

} // namespace Velmora
