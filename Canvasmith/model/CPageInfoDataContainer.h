// The editor's model of a page's basic data: name, background colour and
// picture, play mode, play time and play count (the stored PageBasicInfo).
//
// Owned by its page model, which creates it and never replaces it; the page
// pane and the page scene hold weak references. GUI thread only.
//
// Material references: a new background picture is added to the data
// library's editing-resource record and the replaced one released.
#pragma once
#include "model/PlayDurationInfo.h"

#include <Datacourt/ProgramRecords.h>

#include <QColor>
#include <QObject>
#include <QString>

namespace Canvasmith {

class CPageInfoDataContainer : public QObject
{
    Q_OBJECT
public:
    using PageBasicInfo = Datacourt::ProgramModuleNameSpace::PageBasicInfo;

    // The stored page's data, as it is.
    explicit CPageInfoDataContainer(const PageBasicInfo& struPageBasicInfo);
    // A new page: the data library's defaults with this name.
    explicit CPageInfoDataContainer(const QString& strPageName);

    PageBasicInfo getPageBasicInfo() const { return m_struPageBasicInfo; }
    QString getPageName() const;
    QColor getBackgroundColor() const;
    int getBackgroundPictureId() const { return m_struPageBasicInfo.backgroundPic; }
    int getPlayDuration() const { return m_struPageBasicInfo.playDuration; }
    int getPlayCount() const { return m_struPageBasicInfo.playCount; }
    int getPlayDurationMode() const;
    PlayDurationInfo getPlayDurationInfo() const;

    // Setters store nothing and signal nothing when the value is unchanged.
    void setPageName(const QString& strPageName);
    void setBackgroundColor(const QColor& backgroundColor);
    // 0 clears the picture.
    void setBackgroundPictureId(int iPictureId);
    void setPlayDuration(const int& iPlayDuration);
    void setPlayCount(const int& iPlayCount);
    // Stores mode word, duration and count together, unless the mode is
    // unchanged and the value that mode uses (duration for "selfDefine",
    // count for "auto", none for "loop") is too. An unknown mode stores "".
    void setPlayDurationInfo(const PlayDurationInfo& struInfo);

    // The page model's template load: the whole record, without signal and
    // without touching the editing-resource record (the page model counts).
    void replacePageBasicInfo(const PageBasicInfo& struPageBasicInfo) { m_struPageBasicInfo = struPageBasicInfo; }

signals:
    // Emitted by the setter that stored a new value; the page scene redraws.
    void signalPageBackgroundColorChanged(QColor backgroundColor);
    void signalPageBackgroundPictureChanged(int iBackgroundPictureID);

private:
    PageBasicInfo m_struPageBasicInfo;
};

} // namespace Canvasmith
