/*
 * Holds one stored page record and translates between its storage form (std::string name, integer
 * colour, mode word) and the Qt and editor types that callers use. Getters read or convert the
 * record on each call, so there is no second copy to keep in step. The two background setters
 * compare in stored form, write the field and emit last, so a directly connected receiver already
 * reads the new value. Name, duration, count and mode changes emit nothing.
 */
#include "model/CPageInfoDataContainer.h"

#include "model/DataLibrary.h"

#include <Datacourt/ColorConvert.h>

namespace Canvasmith {

CPageInfoDataContainer::CPageInfoDataContainer(const PageBasicInfo& struPageBasicInfo)
    : m_struPageBasicInfo(struPageBasicInfo)
{
}

CPageInfoDataContainer::CPageInfoDataContainer(const QString& strPageName)
{
    // Defaults go in first, so they cannot overwrite the given name.
    m_struPageBasicInfo.initDefault();
    m_struPageBasicInfo.pageName = strPageName.toStdString();
}

QString CPageInfoDataContainer::getPageName() const
{
    return QString::fromStdString(m_struPageBasicInfo.pageName);
}

QColor CPageInfoDataContainer::getBackgroundColor() const
{
    return Datacourt::Int2Color(m_struPageBasicInfo.BackgroundColor);
}

int CPageInfoDataContainer::getPlayDurationMode() const
{
    return PlayDurationMode::string2Type(m_struPageBasicInfo.playDurationMode);
}

PlayDurationInfo CPageInfoDataContainer::getPlayDurationInfo() const
{
    PlayDurationInfo info;
    info.mode = getPlayDurationMode();
    info.duration = m_struPageBasicInfo.playDuration;
    info.count = m_struPageBasicInfo.playCount;
    return info;
}

void CPageInfoDataContainer::setPageName(const QString& strPageName)
{
    const std::string strName = strPageName.toStdString();
    if (strName != m_struPageBasicInfo.pageName)
        m_struPageBasicInfo.pageName = strName;
}

void CPageInfoDataContainer::setBackgroundColor(const QColor& backgroundColor)
{
    // Compared as the stored integer: two QColor values that convert to the same integer count as
    // unchanged.
    const int iColor = Datacourt::Color2Int(backgroundColor);
    if (iColor == m_struPageBasicInfo.BackgroundColor)
        return;
    m_struPageBasicInfo.BackgroundColor = iColor;
    emit signalPageBackgroundColorChanged(backgroundColor);
}

void CPageInfoDataContainer::setBackgroundPictureId(int iPictureId)
{
    if (iPictureId == m_struPageBasicInfo.backgroundPic)
        return;
    // The old id is released before the field that holds it is overwritten. Going from 7 to 0
    // releases 7 and adds nothing.
    editingResources()->delRecord(m_struPageBasicInfo.backgroundPic);
    if (iPictureId != 0)
        editingResources()->addRecord(iPictureId);
    m_struPageBasicInfo.backgroundPic = iPictureId;
    emit signalPageBackgroundPictureChanged(iPictureId);
}

void CPageInfoDataContainer::setPlayDuration(const int& iPlayDuration)
{
    m_struPageBasicInfo.playDuration = iPlayDuration;
}

void CPageInfoDataContainer::setPlayCount(const int& iPlayCount)
{
    m_struPageBasicInfo.playCount = iPlayCount;
}

void CPageInfoDataContainer::setPlayDurationInfo(const PlayDurationInfo& struInfo)
{
    const std::string& strStored = m_struPageBasicInfo.playDurationMode;
    // With "auto", count 3 and duration 60 stored, passing Auto, 3, 90 returns early and drops the
    // 90; Auto, 4, 90 stores both numbers.
    const bool bUnchanged = (struInfo.mode == PlayDurationMode::SelfDefine && strStored == "selfDefine" &&
                             struInfo.duration == m_struPageBasicInfo.playDuration) ||
        (struInfo.mode == PlayDurationMode::Auto && strStored == "auto" &&
         struInfo.count == m_struPageBasicInfo.playCount) ||
        (struInfo.mode == PlayDurationMode::Loop && strStored == "loop");
    if (bUnchanged)
        return;
    m_struPageBasicInfo.playCount = struInfo.count;
    m_struPageBasicInfo.playDuration = struInfo.duration;
    m_struPageBasicInfo.playDurationMode = PlayDurationMode::type2String(struInfo.mode);
}

} // namespace Canvasmith
