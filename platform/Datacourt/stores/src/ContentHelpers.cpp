/*
 * Counts how often a program uses each material, converts positions between device and program
 * coordinates, and caches loaded images. The counts and the image caches are each guarded by a
 * mutex of their object, while the conversion works on m_param without a lock. The image functions
 * return references into their caches, so the lifetime rules of the cache entries matter to
 * callers.
 */
#include "Datacourt/CCoordinateTransformation.h"
#include "Datacourt/CImageAccessor.h"
#include "Datacourt/EditingProgramResourceManager.h"

#include "DcLog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QtMath>

namespace Datacourt {

using TinyXMLNameSpace::Position;

void EditingProgramResourceManager::clearRecord()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapCounts.clear();
}

// Adds to the counts already there, so a fresh count needs clearRecord() first. Each id takes the
// mutex on its own; a reader on another thread can therefore see a program that is only partly
// counted.
void EditingProgramResourceManager::addRecord(const ProgramModuleNameSpace::Program& program)
{
    for (const auto& page : program.PageList) {
        addRecord(page.PageBasicInfo.backgroundPic);
        for (const auto& window : page.WindowsList) {
            for (const auto& item : window.PlayItemList)
                addRecord(item.materialNo);
            for (const auto& info : window.AppWindow.WindowInfoList)
                addRecord(info.materialNo);
            const auto& event = window.EventParam;
            for (int nId : {window.ClockParam.backPicId, window.Countdown.backPicId, window.HyperlinkBtn.backPicId,
                            event.backPicId, event.alarmBackPicId, event.PeopleCounting.PeopleIcon.iconMaterialNo,
                            event.MaskIcon.iconMaterialNo, event.TemperatureIcon.iconMaterialNo, event.peopleAudioNo,
                            event.maskAudioNo, event.temperatureAudioNo, window.Call.backPicId,
                            window.DynamicPic.backPicId, window.CapturePic.backPicId, window.WeatherParam.backPicId})
                addRecord(nId);
        }
    }
}

void EditingProgramResourceManager::addRecord(int nId)
{
    // Ids of zero or less are skipped, which lets the program walk pass unset picture and audio
    // fields without testing them.
    if (nId <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_mapCounts[nId];
}

void EditingProgramResourceManager::delRecord(int nId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapCounts.find(nId);
    // An entry goes when its count reaches zero, so the map holds positive counts only. With a
    // count of 2 the first call leaves 1 and the second erases the entry; an unknown id changes
    // nothing.
    if (it != m_mapCounts.end() && --it->second <= 0)
        m_mapCounts.erase(it);
}

int EditingProgramResourceManager::recordCount(int nId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapCounts.find(nId);
    return it == m_mapCounts.end() ? 0 : it->second;
}

std::map<int, int> EditingProgramResourceManager::records() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapCounts;
}

CCoordinateTransformation::CCoordinateTransformation(const CoordinateTransformationParam& param, QObject* parent)
    : QObject(parent), m_param(param)
{
}

void CCoordinateTransformation::setTransformationParam(const CoordinateTransformationParam& param)
{
    m_param = param;
    // Emitted on each call, even when the new parameters equal the old ones.
    emit signalTransformationChanged();
}

static int scaled(int nValue, int nTo, int nFrom)
{
    // The product is formed in double, so large values do not overflow int. For example 333 with
    // nTo 1920 and nFrom 1000 gives 639.36, rounded to 639. A source size of zero or less returns
    // the value unchanged instead of dividing by it.
    return nFrom > 0 ? qRound(static_cast<double>(nValue) * nTo / nFrom) : nValue;
}

void CCoordinateTransformation::devicePosition2ResolutionPosition(int& nWidth, int& nHeight, int nDeviceWidth,
                                                                  int nDeviceHeight) const
{
    nWidth = scaled(nDeviceWidth, m_param.programWidth, m_param.uniformWidth);
    nHeight = scaled(nDeviceHeight, m_param.programHeight, m_param.uniformHeight);
}

void CCoordinateTransformation::resolutionPosition2DevicePosition(int& nWidth, int& nHeight, int nWidthIn,
                                                                  int nHeightIn) const
{
    nWidth = scaled(nWidthIn, m_param.uniformWidth, m_param.programWidth);
    nHeight = scaled(nHeightIn, m_param.uniformHeight, m_param.programHeight);
}

Position CCoordinateTransformation::devicePosition2ResolutionPosition(const Position& device) const
{
    Position result;
    // The pair overload only applies the horizontal and the vertical ratio, so it serves for x and
    // y as well as for width and height. Each value is rounded by itself, and a conversion there
    // and back can differ slightly.
    devicePosition2ResolutionPosition(result.positionX, result.positionY, device.positionX, device.positionY);
    devicePosition2ResolutionPosition(result.width, result.height, device.width, device.height);
    return result;
}

Position CCoordinateTransformation::resolutionPosition2DevicePosition(const Position& resolution) const
{
    Position result;
    resolutionPosition2DevicePosition(result.positionX, result.positionY, resolution.positionX, resolution.positionY);
    resolutionPosition2DevicePosition(result.width, result.height, resolution.width, resolution.height);
    return result;
}

QImage& CImageAccessor::getImage(const QString& strPath, double dScale)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The scale is part of the key, so each size of a picture has its own entry. The entry is held
    // by pointer and the returned reference stays on the same object, but a later call with the
    // same key may replace the image in it.
    auto& pCached = m_mapImages[{strPath, dScale}];
    if (!pCached)
        pCached = std::make_unique<SCachedImage>();
    const QFileInfo file(strPath);
    // Modification time in milliseconds and file size, such as "1700000000000/2048"; a change of
    // either makes the image load again. A missing file has an empty stamp.
    const QString strStamp = file.exists()
        ? QString::number(file.lastModified().toMSecsSinceEpoch()) + QLatin1Char('/') + QString::number(file.size())
        : QString();
    // An empty stamp never counts as current, so a missing file is tried again on every call.
    if (pCached->strStamp != strStamp || strStamp.isEmpty()) {
        QImage image(strPath);
        if (!image.isNull() && dScale > 0 && dScale != 1.0)
            image = image.scaled(image.size() * dScale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pCached->image = image;
        pCached->strStamp = strStamp;
    }
    return pCached->image;
}

QImage& CImageAccessor::getTempImage(const QString& strPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& pImage = m_mapTemp[strPath];
    // Loaded once per path and not compared with the file again until resetTempMemory() empties
    // the map.
    if (!pImage)
        pImage = std::make_unique<QImage>(strPath);
    return *pImage;
}

void CImageAccessor::resetTempMemory()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Destroys the images, so references from getTempImage() must not be used after this.
    m_mapTemp.clear();
}

} // namespace Datacourt
