#include <Datacourt/CBaseDBConn.h>

#include <Datacourt/CDatacourt.h>

namespace Datacourt {

CBaseDBConn::CBaseDBConn(std::string strDatabaseName) : m_strDatabaseName(std::move(strDatabaseName))
{
}

CBaseDBConn::~CBaseDBConn() = default;

bool CBaseDBConn::EnsureOpen()
{
    return m_conn.IsOpen() || m_conn.Open(CDatacourt::databasePath(m_strDatabaseName).toStdString());
}

void CBaseDBConn::Close()
{
    m_conn.Close();
}

bool CBaseDBConn::Execute(const std::string& strStatement, const Values& values)
{
    return EnsureOpen() && m_conn.Execute(strStatement, values);
}

bool CBaseDBConn::Execute(const std::string& strStatement, Rowkeeper::CSQLite3Recordset& recordset,
                          const Values& values)
{
    if (!EnsureOpen()) {
        recordset.Reset({});
        return false;
    }
    return m_conn.Execute(strStatement, recordset, values);
}

bool CBaseDBConn::Begin()
{
    return EnsureOpen() && m_conn.Begin();
}

bool CBaseDBConn::Commit()
{
    return m_conn.Commit();
}

bool CBaseDBConn::Rollback()
{
    return m_conn.Rollback();
}

} // namespace Datacourt
