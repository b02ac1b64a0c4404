// The window model: construction, type, geometry, flags, pictures and the
// stored record. Play items are in CWindowDataContainerPlayItems.cpp, the
// default layouts in CWindowDataContainerLayout.cpp and the sub-windows with
// the clock, countdown and event settings in
// CWindowDataContainerSubWindows.cpp.
#include "model/CWindowDataContainer.h"

#include "model/DataLibrary.h"
#include "model/ICurrentProgramContext.h"

#include <Datacourt/CCoordinateTransformation.h>
#include <Skillgrid/WinMaterialInfo.h>

#include <algorithm>
#include <mutex>

namespace Canvasmith {

using Datacourt::ProgramWindowType;
using Datacourt::ProgramModuleNameSpace::Windows;

namespace {

// Size limits when the window's kind has no row in the size list (uniform).
constexpr int kFallbackDefaultSide = 480;
constexpr int kFallbackMinSide = 120;
constexpr int kFallbackMaxSide = 1920;

// Stands in for a thumbnail in refreshMaterialPicture when a live video window has no material to
// show.
const QString kLiveVideoIcon = QStringLiteral(":/VLM/Images/ProgramEditor/IPCIcon.svg");

struct PaneMaskRow
{
    ProgramWindowType::Type enumType;
    int iMask;
};

using M = CWindowDataContainer;
// One row per type; a type without a row, such as Empty, gets PanePositionSize alone from
// updatePaneMask. The rows list what a type can show and do not test touch support or the
// selection. Rows with PaneBackgroundPicture must match the cases in backgroundPictureField: the
// refresh tests the bit, while getter and setter use the switch. As an example, Button is 0x1 |
// 0x2 | 0x80 = 0x83.
const PaneMaskRow kPaneMasks[] = {
    {ProgramWindowType::Button, M::PanePositionSize | M::PaneTouch | M::PaneBackgroundPicture},
    {ProgramWindowType::Picture, M::PanePositionSize | M::PaneTouch | M::PanePlayDuration | M::PaneSwitchEffect},
    {ProgramWindowType::Video, M::PanePositionSize | M::PaneTouch | M::PanePlayDuration | M::PaneSound},
    {ProgramWindowType::Audio, M::PanePositionSize | M::PanePlayDuration},
    {ProgramWindowType::Document, M::PanePositionSize | M::PaneTouch | M::PanePlayDuration | M::PaneCharactersEffect},
    {ProgramWindowType::Pdf, M::PanePositionSize | M::PaneTouch | M::PanePlayDuration | M::PanePageTime},
    {ProgramWindowType::App, M::PanePositionSize | M::PaneApp},
    {ProgramWindowType::LiveVideo, M::PanePositionSize | M::PanePlayDuration | M::PaneSound},
    {ProgramWindowType::Clock, M::PanePositionSize | M::PaneBackgroundPicture | M::PaneClock | M::PaneSubWindows},
    {ProgramWindowType::Countdown, M::PanePositionSize | M::PaneBackgroundPicture | M::PaneCountdown},
    {ProgramWindowType::Web, M::PanePositionSize | M::PaneTouch | M::PanePlayDuration},
    {ProgramWindowType::Event, M::PanePositionSize | M::PaneBackgroundPicture | M::PaneSubWindows | M::PaneEvent},
};

// The background picture id of the window types that have one, else null.
const int* backgroundPictureField(const Windows& windows, ProgramWindowType::Type enumType)
{
    // The result points into the record passed in, so it must not outlive that record;
    // setBackgroundPictureId writes through it.
    switch (enumType) {
    case ProgramWindowType::Button: return &windows.HyperlinkBtn.backPicId;
    case ProgramWindowType::Clock: return &windows.ClockParam.backPicId;
    case ProgramWindowType::Countdown: return &windows.Countdown.backPicId;
    case ProgramWindowType::Event: return &windows.EventParam.backPicId;
    default: return nullptr;
    }
}

// The material's thumbnail path and the model's own copy of its picture;
// an empty path and no picture when the store does not know the material.
std::optional<QImage> thumbnailOf(int iMaterialId, QString& strPath)
{
    const auto pInfo = findMaterial(iMaterialId);
    // The path is assigned in both cases, so a caller's old path cannot survive an unknown
    // material.
    strPath = pInfo ? pInfo->getPorgramResourceThumbnailPath() : QString();
    if (!pInfo)
        return std::nullopt;
    return imageCache()->getTempImage(strPath);
}

} // namespace

void getProgramResolution(int& iWidth, int& iHeight)
{
    ICurrentProgramContext* pContext = currentProgramContext();
    // The locked pointer keeps the transformation alive while both sides are read.
    const auto pTransformation = pContext ? pContext->getCoordinateTransformation().lock() : nullptr;
    if (!pTransformation)
        return;
    iWidth = pTransformation->getTransformationParam().programWidth;
    iHeight = pTransformation->getTransformationParam().programHeight;
}

CWindowDataContainer::CWindowDataContainer(const Windows& windows) : m_struWindows(windows)
{
    registerModelMetaTypes();
    // The steps build on each other: the type comes from the stored material kind, the pane mask
    // from the type, and refreshBackgroundPicturePath returns early unless the mask has its bit.
    // The play items must be in the live list before refreshMaterialPicture, which looks up the
    // first selected one.
    m_enumWindowType = ProgramWindowType::winMaterialInfo2WindowType(m_struWindows.WinMaterialInfo);
    connectTransformation();
    updateSizeLimits();
    updatePaneMask();
    for (const PlayItem& item : m_struWindows.PlayItemList) {
        // The live list is the working copy from here on; toWindows puts it back into the record
        // it hands out. Stored ids 3, 7, 5 leave the counter at 7.
        m_listPlayItem.append(item);
        // Ids of a reopened program stay unique within the window.
        m_iPlayItemId = std::max(m_iPlayItemId, item.id);
    }
    refreshMaterialPicture();
    refreshBackgroundPicturePath();
}

CWindowDataContainer::CWindowDataContainer(int iWindowId, WindowType enumType, int iEventTemplateId)
    : m_enumWindowType(enumType), m_iEventTemplateId(iEventTemplateId)
{
    m_struWindows.id = iWindowId;
    // Type and event template id are already set by the initialiser list when the layout is built.
    updateDefaultLayout();
    connectTransformation();
    registerModelMetaTypes();
}

CWindowDataContainer::~CWindowDataContainer() = default;

void CWindowDataContainer::connectTransformation()
{
    // Signal to signal: the window passes the change on under its own name. The connection is to
    // the transformation current at construction, and Qt drops it when either object is destroyed.
    if (const auto pTransformation = transformation())
        connect(pTransformation.get(), &Datacourt::CCoordinateTransformation::signalTransformationChanged, this,
                &CWindowDataContainer::signalTransformationChanged);
}

std::shared_ptr<Datacourt::CCoordinateTransformation> CWindowDataContainer::transformation() const
{
    // Looked up afresh on each call. Null means either no program context or a transformation that
    // has already gone; the returned pointer keeps it alive for the caller's use.
    ICurrentProgramContext* pContext = currentProgramContext();
    return pContext ? pContext->getCoordinateTransformation().lock() : nullptr;
}

void CWindowDataContainer::changeWindowType(WindowType enumType)
{
    m_enumWindowType = enumType;
    // Must precede updateSizeLimits, which searches by the record's material kind and not by
    // m_enumWindowType.
    m_struWindows.WinMaterialInfo = ProgramWindowType::windowType2WinMaterialInfo(enumType);
    updateSizeLimits();
    updatePaneMask();
    if (enumType == ProgramWindowType::Empty) {
        // Whatever is not copied over here, such as the flags, touch settings and app package
        // list, falls back to the default record.
        Windows reset;
        reset.id = m_struWindows.id;
        reset.Position = m_struWindows.Position;
        reset.layerNo = m_struWindows.layerNo;
        // The live play items are counted by their own operations.
        Windows released = m_struWindows;
        released.PlayItemList.clear();
        // Released from the copy while the ids are still known; the assignment below drops them
        // from the record.
        releaseWindowMaterials(released);
        m_struWindows = reset;
    }
    // Runs after the reset so that the lookup sees the final record; the signal comes last so that
    // receivers do too.
    refreshMaterialPicture();
    emit signalChangeToOtherWindow(enumType);
}

int CWindowDataContainer::updatePaneMask()
{
    m_iPaneMask = PanePositionSize;
    for (const PaneMaskRow& row : kPaneMasks)
        if (row.enumType == m_enumWindowType)
            m_iPaneMask = row.iMask;
    return m_iPaneMask;
}

void CWindowDataContainer::updateSizeLimits()
{
    const auto& info = m_struWindows.WinMaterialInfo;
    // The record's kind is copied field by field into the capability's own struct so that it can
    // be compared with the rows of the size list.
    Skillgrid::TinyCapability::WinMaterialInfo kind;
    kind.materialType = info.materialType;
    kind.staticMaterialType = info.staticMaterialType;
    kind.dynamicType = info.dynamicType;
    kind.otherType = info.otherType;

    // Fallbacks are written first, so each early return below, and a row that gives just part of
    // the sizes, still leaves a complete set.
    m_iDefaultWidth = m_iDefaultHeight = kFallbackDefaultSide;
    m_iMinWidth = m_iMinHeight = kFallbackMinSide;
    m_iMaxWidth = m_iMaxHeight = kFallbackMaxSide;
    ICurrentProgramContext* pContext = currentProgramContext();
    if (!pContext)
        return;
    const auto sizes = pContext->getWinSizeList();
    const auto row =
        std::find_if(sizes.begin(), sizes.end(), [&kind](const auto& size) { return size.WinMaterialInfo == kind; });
    if (row == sizes.end())
        return;
    // Default size and range are taken independently. A row with a default of 640 by 360 and no
    // range keeps 120 as minimum and 1920 as maximum.
    if (row->hasDefaultSize) {
        m_iDefaultWidth = row->defaultWidth;
        m_iDefaultHeight = row->defaultHeight;
    }
    // The range needs both flags: with hasWidth alone, the fallback stays for width as well as
    // height.
    if (row->hasWidth && row->hasHeight) {
        m_iMinWidth = row->minWidth;
        m_iMinHeight = row->minHeight;
        m_iMaxWidth = row->maxWidth;
        m_iMaxHeight = row->maxHeight;
    }
}

CWindowDataContainer::Position CWindowDataContainer::getResolutionPosition() const
{
    const auto pTransformation = transformation();
    return pTransformation ? pTransformation->devicePosition2ResolutionPosition(m_struWindows.Position) : Position();
}

void CWindowDataContainer::setResolutionPosition(const Position& struResolutionPosition)
{
    const auto pTransformation = transformation();
    if (!pTransformation)
        return;
    // The comparison is in uniform coordinates, so pixel rectangles that convert to the same
    // stored rectangle count as unchanged. The signal carries the caller's rectangle, not one
    // converted back from the record.
    const Position uniform = pTransformation->resolutionPosition2DevicePosition(struResolutionPosition);
    if (uniform == m_struWindows.Position)
        return;
    m_struWindows.Position = uniform;
    emit signalCurrentWindowPositionChanged(struResolutionPosition);
}

QSize CWindowDataContainer::toResolutionSize(int iWidth, int iHeight) const
{
    const auto pTransformation = transformation();
    // A default QSize is -1 by -1, so callers can tell a missing transformation with isValid().
    if (!pTransformation)
        return QSize();
    int iResolutionWidth = 0;
    int iResolutionHeight = 0;
    // This overload takes its two outputs first and the uniform width and height last.
    pTransformation->devicePosition2ResolutionPosition(iResolutionWidth, iResolutionHeight, iWidth, iHeight);
    return QSize(iResolutionWidth, iResolutionHeight);
}

QSize CWindowDataContainer::getWindowDefaultSize() const
{
    return toResolutionSize(m_iDefaultWidth, m_iDefaultHeight);
}

QSize CWindowDataContainer::getWindowMinSize() const
{
    return toResolutionSize(m_iMinWidth, m_iMinHeight);
}

QSize CWindowDataContainer::getWindowMaxSize() const
{
    return toResolutionSize(m_iMaxWidth, m_iMaxHeight);
}

void CWindowDataContainer::setLayerNo(int iLayerNo)
{
    // Unlike the flag setters below, this neither compares nor signals.
    m_struWindows.layerNo = iLayerNo;
}

void CWindowDataContainer::setDeAudio(bool bEnable)
{
    if (m_struWindows.enabledAudio == bEnable)
        return;
    m_struWindows.enabledAudio = bEnable;
    emit signalDeAudioChanged(bEnable);
}

void CWindowDataContainer::setWindowHidden(bool bHidden)
{
    if (m_struWindows.enableHide == bHidden)
        return;
    m_struWindows.enableHide = bHidden;
    // The record stores "hidden" but the signal says "visible", hence the negation: hiding the
    // window emits false.
    emit signalWindowVisibleStateChanged(!bHidden);
}

void CWindowDataContainer::setWindowLocked(bool bLocked)
{
    if (m_struWindows.enableLock == bLocked)
        return;
    m_struWindows.enableLock = bLocked;
    emit signalWindowLockStateChanged(bLocked);
}

int CWindowDataContainer::getBackgroundPictureId() const
{
    const int* pField = backgroundPictureField(m_struWindows, m_enumWindowType);
    return pField ? *pField : 0;
}

void CWindowDataContainer::setBackgroundPictureId(int iPictureId)
{
    // The cast lets getter and setter share one switch; it is valid because m_struWindows is not
    // const in this method.
    int* pField = const_cast<int*>(backgroundPictureField(m_struWindows, m_enumWindowType));
    if (!pField || *pField == iPictureId)
        return;
    // The old id is read through pField, so it has to be released before the field is overwritten.
    editingResources()->delRecord(*pField);
    editingResources()->addRecord(iPictureId);
    *pField = iPictureId;
    // Reads the new id back from the record, so it follows the write; it precedes the signal so
    // that a directly connected receiver finds the new path and picture.
    refreshBackgroundPicturePath();
    emit signalBackgroundPictureChanged(iPictureId);
}

QString CWindowDataContainer::getBackgroundPicturePath() const
{
    // The returned copy is made before the lock is released, so a reader on another thread never
    // holds a reference to the guarded string.
    std::shared_lock<std::shared_mutex> lock(m_mutexPicturePath);
    return m_strBackgroundPicturePath;
}

QString CWindowDataContainer::getAlarmPicturePath() const
{
    std::shared_lock<std::shared_mutex> lock(m_mutexPicturePath);
    return m_strAlarmPicturePath;
}

QString CWindowDataContainer::getMaterialPicturePath() const
{
    std::shared_lock<std::shared_mutex> lock(m_mutexMaterialPath);
    return m_strMaterialPicturePath;
}

const QImage* CWindowDataContainer::getBackgroundImage() const
{
    // Points into the member itself. The picture has no guard, unlike the paths, so other threads
    // must not use it.
    return m_backgroundImage ? &*m_backgroundImage : nullptr;
}

void CWindowDataContainer::refreshBackgroundPicturePath()
{
    if (!(m_iPaneMask & PaneBackgroundPicture))
        return;
    QString strPath;
    // The lookup and picture fetch happen before the lock is taken, so readers of the path wait
    // for one assignment at most.
    auto picture = thumbnailOf(getBackgroundPictureId(), strPath);
    {
        std::unique_lock<std::shared_mutex> lock(m_mutexPicturePath);
        m_strBackgroundPicturePath = strPath;
    }
    m_backgroundImage = std::move(picture);
}

void CWindowDataContainer::refreshAlarmPicturePath()
{
    QString strPath;
    auto picture = thumbnailOf(m_struWindows.EventParam.alarmBackPicId, strPath);
    {
        std::unique_lock<std::shared_mutex> lock(m_mutexPicturePath);
        // The alarm picture takes the place of the shown background, so both paths receive it. A
        // later refreshBackgroundPicturePath restores the normal path and picture and leaves the
        // alarm path as it is.
        m_strBackgroundPicturePath = strPath;
        m_strAlarmPicturePath = strPath;
    }
    m_backgroundImage = std::move(picture);
}

int CWindowDataContainer::materialShown() const
{
    const auto& apps = m_struWindows.AppWindow.WindowInfoList;
    // An app package takes precedence over the play items: package 12 with play item material 30
    // gives 12. With package number 0 or no entry, the first selected play item decides, or the
    // first in the list when nothing is selected.
    if (m_enumWindowType == ProgramWindowType::App && !apps.empty() && apps.front().materialNo != 0)
        return apps.front().materialNo;
    return getPlayItem(firstSelectedIndex()).materialNo;
}

void CWindowDataContainer::refreshMaterialPicture()
{
    // Follows the material shown whenever it changes, so a replaced app,
    // audio or web material never keeps the old thumbnail.
    QString strPath;
    const int iMaterialId = materialShown();
    // The order of the branches matters. Text windows are caught first, so their material never
    // yields a path, and the live icon is reached just when there is no material. A material the
    // store does not know leaves the path empty.
    if (m_enumWindowType == ProgramWindowType::Document) {
        // A text window shows its text, not a picture.
    } else if (iMaterialId != 0) {
        if (const auto pInfo = findMaterial(iMaterialId))
            strPath = pInfo->getPorgramResourceThumbnailPath();
    } else if (m_enumWindowType == ProgramWindowType::LiveVideo) {
        strPath = kLiveVideoIcon;
    }
    // Called for every outcome, so an empty result also clears the previous path.
    setMaterialPicturePath(strPath);
}

void CWindowDataContainer::setMaterialPicturePath(const QString& strPath)
{
    // Exclusive, because getMaterialPicturePath may be reading on another thread.
    std::unique_lock<std::shared_mutex> lock(m_mutexMaterialPath);
    m_strMaterialPicturePath = strPath;
}

void CWindowDataContainer::setTouchProperty(const Datacourt::ProgramModuleNameSpace::TouchProperty& struTouch)
{
    // Stores silently; the window pane emits signalRefreshItem itself to have the canvas item
    // redrawn.
    m_struWindows.TouchProperty = struTouch;
}

int CWindowDataContainer::getAppMaterialId() const
{
    const auto& apps = m_struWindows.AppWindow.WindowInfoList;
    // Unlike materialShown, this has no fallback to the play items. The type check matters because
    // the record has an app list whatever the window type.
    return m_enumWindowType == ProgramWindowType::App && !apps.empty() ? apps.front().materialNo : 0;
}

QString CWindowDataContainer::getDisplayName() const
{
    return ProgramWindowType::windowCaption(m_struWindows.id, m_enumWindowType);
}

Windows CWindowDataContainer::toWindows() const
{
    // Stored programs are in uniform coordinates, like the record.
    Windows windows = m_struWindows;
    // Replaces the list in the copy alone; the model's own record keeps the list it had.
    windows.PlayItemList.assign(m_listPlayItem.cbegin(), m_listPlayItem.cend());
    return windows;
}

} // namespace Canvasmith
