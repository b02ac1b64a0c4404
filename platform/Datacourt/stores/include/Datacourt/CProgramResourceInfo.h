#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QString>
#include <string>

namespace Datacourt {

// One stored material. Immutable once handed out.
class DATACOURT_EXPORT CProgramResourceInfo
{
public:
    CProgramResourceInfo(int nId, int nType, std::string strName, std::string strFilePath, std::string strThumbnailPath,
                         int nDuration, qint64 nSize, std::string strChecksum = std::string());

    int id() const { return m_nId; }
    int getProgramResourceType() const { return m_nType; }         // MaterialType
    int getProgramResourceDuration() const { return m_nDuration; } // seconds
    qint64 getProgramResourceSize() const { return m_nSize; }      // bytes of the file as the store wrote it
    // Hex SHA-256 of the file as the store wrote it (kept in its index);
    // empty when a client that kept no checksums wrote it.
    const std::string& getProgramResourceChecksum() const { return m_strChecksum; }
    // Original name with suffix (UTF-8 / QString).
    const std::string& getNameIncludeSuffix() const { return m_strName; }
    QString getNameIncludeSuffixQString() const { return QString::fromStdString(m_strName); }
    QString getPorgramResourceNameQString() const { return getNameIncludeSuffixQString(); }
    // Stored file (UTF-8 path); empty for kinds without a file.
    const std::string& getPorgramResourceFilePath() const { return m_strFilePath; }
    QString getPorgramResourceFilePathQString() const { return QString::fromStdString(m_strFilePath); }
    // Thumbnail PNG; empty when the kind has none.
    QString getPorgramResourceThumbnailPath() const { return QString::fromStdString(m_strThumbnailPath); }

private:
    int m_nId;
    int m_nType;
    std::string m_strName;
    std::string m_strFilePath;
    std::string m_strThumbnailPath;
    int m_nDuration;
    qint64 m_nSize;
    std::string m_strChecksum;
};

} // namespace Datacourt
