#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QImage>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace Datacourt {

// Image cache. Lent references stay valid for the life of the process
// (getImage) or until resetTempMemory (getTempImage). GUI thread.
class DATACOURT_EXPORT CImageAccessor
{
public:
    // Cached image scaled by dScale; a null image when unreadable. A file
    // written again (or created after a miss) is read again into the same
    // object, so thumbnails of re-saved programs are never stale.
    QImage& getImage(const QString& strPath, double dScale = 1.0);
    QImage& getTempImage(const QString& strPath);
    // Frees the temporary images only.
    void resetTempMemory();

private:
    std::mutex m_mutex;
    struct SCachedImage
    {
        QImage image;
        QString strStamp; // modification time and size of the file read
    };
    std::map<std::pair<QString, double>, std::unique_ptr<SCachedImage>> m_mapImages;
    std::map<QString, std::unique_ptr<QImage>> m_mapTemp;
};

} // namespace Datacourt
