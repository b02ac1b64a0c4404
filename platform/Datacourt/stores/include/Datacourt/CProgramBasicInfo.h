#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QString>
#include <string>

namespace Datacourt {

// Index entry of one stored program, as the program browser lists it.
// Immutable once handed out; the store replaces the entry on a change.
class DATACOURT_EXPORT CProgramBasicInfo
{
public:
    CProgramBasicInfo(unsigned nId, std::string strName, std::string strType, std::string strResolution, int nWidth,
                      int nHeight, QString strModTime);

    unsigned id() const { return m_nId; }
    const std::string& getProgramName() const { return m_strName; } // UTF-8
    QString getProgramNameQString() const { return QString::fromStdString(m_strName); }
    QString getProgramTypeQString() const { return QString::fromStdString(m_strType); }
    void getProgramResolution(int& nWidth, int& nHeight) const
    {
        nWidth = m_nWidth;
        nHeight = m_nHeight;
    }
    // The resolution word ("1920*1080", ..., "selfDefine").
    const std::string& getProgramResolution() const { return m_strResolution; }
    // Last modification, ISO 8601 ("yyyy-MM-ddThh:mm:ss").
    QString getProgramModTimeQString() const { return m_strModTime; }

private:
    unsigned m_nId;
    std::string m_strName;
    std::string m_strType;
    std::string m_strResolution;
    int m_nWidth;
    int m_nHeight;
    QString m_strModTime;
};

} // namespace Datacourt
