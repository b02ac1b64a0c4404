/*
 * Writes one test file, choosing its bytes from the name's suffix, and returns false if making the
 * folder, encoding the picture or writing fails.
 */
#include "ContentFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace Tapsuite {

bool writeContentFile(const QString& strPath, bool bTorn)
{
    const QFileInfo info(strPath);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const QString strSuffix = info.suffix().toLower();
    QByteArray bytes = strPath.toUtf8();
    if (strSuffix == QLatin1String("png") || strSuffix == QLatin1String("jpg") || strSuffix == QLatin1String("jpeg")) {
        QImage picture(16, 12, QImage::Format_RGB32);
        // qRgb keeps the low 8 bits of each value: at x 15, y 11 red is 676, stored as 164.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 37 + y * 11, x * y * 7, (x ^ y) * 5));
        bytes.clear();
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, strSuffix == "png" ? "PNG" : "JPG"))
            return false;
    }
    // Halves rounding down: the 7 bytes of a path such as a/b.txt become 3.
    if (bTorn)
        bytes.truncate(bytes.size() / 2);
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace Tapsuite
