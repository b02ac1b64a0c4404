/*
 * Keeps the sub-window items of one window in step with its model. Model signals arrive at slots
 * that look up the item by sub-window type and pass the change on. Canvas edits go the other way
 * through the write methods, which skip values the model already holds. Selection runs in both
 * directions, and each direction silences the other while it works, so a choice does not come back
 * as an echo. The model is held weakly and locked for each use; once it has expired, the write
 * methods do nothing.
 */
#include "canvas/CContainSubWindowBaseItem.h"

#include "canvas/CInnerTextItem.h"
#include "canvas/CSubWindowBaseItem.h"
#include "canvas/CSubWindowSelectionPool.h"

#include <QGraphicsSceneMouseEvent>

namespace Canvasmith {

CContainSubWindowBaseItem::CContainSubWindowBaseItem(const std::weak_ptr<CWindowDataContainer>& model,
                                                     QGraphicsItem* parent)
    : CNormalWindowItem(model, parent), m_pSelectionPool(std::make_unique<CSubWindowSelectionPool>())
{
    // Queued connections can carry the enum only when its type is registered under this name.
    qRegisterMetaType<SubWindowType::Type>("Canvasmith::SubWindowType::Type");
    if (const auto pModel = model.lock()) {
        CWindowDataContainer* pWindow = pModel.get();
        connect(pWindow, &CWindowDataContainer::signalSubWindowVisibleChanged, this,
                &CContainSubWindowBaseItem::onSubWindowVisibleChanged);
        connect(pWindow, &CWindowDataContainer::signalSubWindowFontSizeChanged, this,
                qOverload<SubWindowType::Type, int, bool>(&CContainSubWindowBaseItem::onSubWindowFontSizeChanged));
        connect(pWindow, &CWindowDataContainer::signalSubWindowFontColorChanged, this,
                &CContainSubWindowBaseItem::onSubWindowFontColorChanged);
        connect(pWindow, &CWindowDataContainer::signalSubWindowBackColorChanged, this,
                &CContainSubWindowBaseItem::onSubWindowBackColorChanged);
        connectSelectedSubWindow(true);
    }
    // Canvas selections reach the model through this connection to the item itself.
    connect(this, &CContainSubWindowBaseItem::signalCurrentSubWindowChanged, this,
            &CContainSubWindowBaseItem::onSelectedSubWindowChangedBySelf);
}

CContainSubWindowBaseItem::~CContainSubWindowBaseItem()
{
    // The frames go before the sub-window items they are on.
    m_pSelectionPool.reset();
}

// Switches only the selection signal. Calls must alternate, since connecting twice would run the
// slot twice per signal.
void CContainSubWindowBaseItem::connectSelectedSubWindow(bool bConnect)
{
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    if (bConnect)
        connect(pModel.get(), &CWindowDataContainer::signalSelectedSubWindowChanged, this,
                &CContainSubWindowBaseItem::onSelectedSubWindowChanged);
    else
        disconnect(pModel.get(), &CWindowDataContainer::signalSelectedSubWindowChanged, this,
                   &CContainSubWindowBaseItem::onSelectedSubWindowChanged);
}

void CContainSubWindowBaseItem::setLocked(bool bLocked)
{
    CNormalWindowItem::setLocked(bLocked);
    for (CSubWindowBaseItem* pItem : qAsConst(m_listSubWindowItem)) {
        pItem->setFlag(ItemIsMovable, !bLocked);
        pItem->update();
    }
}

void CContainSubWindowBaseItem::startScale()
{
    for (CSubWindowBaseItem* pItem : qAsConst(m_listSubWindowItem))
        if (pItem->isItemVisible())
            pItem->startScale();
}

// Only the frames go; the model's selected sub-window is not changed here.
void CContainSubWindowBaseItem::setItemSelected(bool bSelected)
{
    CNormalWindowItem::setItemSelected(bSelected);
    if (!bSelected)
        m_pSelectionPool->releaseAllFrames();
}

void CContainSubWindowBaseItem::writeRectToModel(const QRectF& rect)
{
    CNormalWindowItem::writeRectToModel(rect);
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    // Runs after the window's own rectangle is written, so each sub-window rectangle is set again
    // with the new window rectangle already in place.
    for (CSubWindowBaseItem* pItem : qAsConst(m_listSubWindowItem)) {
        const SubWindowType::Type enumType = pItem->getSubWindowType();
        pModel->setSubWindowResolutionPosition(enumType, pModel->getSubWindowResolutionPosition(enumType));
    }
}

// Works in two passes: every visible sub-window is asked first, so a refusal from the last one
// still finds nothing changed. Hidden ones neither block the resize nor get scaled.
bool CContainSubWindowBaseItem::scaleSubWindows(const QRectF& rect)
{
    // Only the size counts; a rectangle that merely moved succeeds without scaling.
    if (rect.width() == m_dWidth && rect.height() == m_dHeight)
        return true;
    for (CSubWindowBaseItem* pItem : qAsConst(m_listSubWindowItem))
        if (pItem->isItemVisible() && !pItem->canScale(rect))
            return false;
    // The new size first: a sub-window moved by the model stays within it.
    updateItemSize(rect.width(), rect.height());
    for (CSubWindowBaseItem* pItem : qAsConst(m_listSubWindowItem))
        if (pItem->isItemVisible())
            pItem->applyScale(rect);
    return true;
}

// Records a scaling start at once, so the item has one before the first resize. The order of
// adding is the search order of subWindowItem().
void CContainSubWindowBaseItem::addSubWindowItem(CSubWindowBaseItem* pItem)
{
    pItem->startScale();
    m_listSubWindowItem.append(pItem);
}

bool CContainSubWindowBaseItem::isSubWindowSelected(CSubWindowBaseItem* pItem) const
{
    return m_pSelectionPool->hasFrame(pItem);
}

// Releasing first keeps the frame on one sub-window at a time. Without a scene the old frames
// still go, but no new one comes and no signal is sent.
void CContainSubWindowBaseItem::selectSubWindow(CSubWindowBaseItem* pItem)
{
    m_pSelectionPool->releaseAllFrames();
    if (!scene())
        return;
    m_pSelectionPool->acquireFrame(scene(), pItem);
    emit signalCurrentSubWindowChanged(pItem->getSubWindowType());
}

void CContainSubWindowBaseItem::writeSubWindowRect(SubWindowType::Type enumType, const QRectF& rect)
{
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    const Datacourt::TinyXMLNameSpace::Position stored = pModel->getSubWindowResolutionPosition(enumType);
    // Starting from a copy keeps any other fields of the stored position. The casts cut toward
    // zero: 10.9 becomes 10 and -0.5 becomes 0, so a move from 10.2 to 10.8 writes nothing.
    Datacourt::TinyXMLNameSpace::Position position = stored;
    position.positionX = static_cast<int>(rect.x());
    position.positionY = static_cast<int>(rect.y());
    position.width = static_cast<int>(rect.width());
    position.height = static_cast<int>(rect.height());
    if (position != stored)
        pModel->setSubWindowResolutionPosition(enumType, position);
}

void CContainSubWindowBaseItem::writeSubWindowFontSize(SubWindowType::Type enumType, int iFontSize)
{
    const auto pModel = getWindowDataContainer().lock();
    if (pModel && pModel->getSubWindowFontSize(enumType) != iFontSize)
        pModel->setSubWindowFontSize(enumType, iFontSize, false);
}

CSubWindowBaseItem* CContainSubWindowBaseItem::subWindowItem(SubWindowType::Type enumType) const
{
    for (CSubWindowBaseItem* pItem : m_listSubWindowItem)
        if (pItem->getSubWindowType() == enumType)
            return pItem;
    return nullptr;
}

void CContainSubWindowBaseItem::onSubWindowVisibleChanged(SubWindowType::Type enumType, bool bVisible)
{
    if (CSubWindowBaseItem* pItem = subWindowItem(enumType))
        pItem->setVisible(bVisible);
}

void CContainSubWindowBaseItem::onSubWindowFontSizeChanged(SubWindowType::Type enumType, int iFontSize,
                                                           bool bInformation)
{
    // Text items also take the information flag; other items get the size alone. The cast of a
    // null item is null, so an unknown type falls through both branches.
    CSubWindowBaseItem* pItem = subWindowItem(enumType);
    if (auto* pText = dynamic_cast<CInnerTextItem*>(pItem))
        pText->setFontSizeAndTips(iFontSize, bInformation);
    else if (pItem)
        pItem->setFontSize(iFontSize);
}

void CContainSubWindowBaseItem::onSubWindowFontSizeChanged(SubWindowType::Type enumType, int iFontSize)
{
    onSubWindowFontSizeChanged(enumType, iFontSize, false);
}

bool CContainSubWindowBaseItem::showsFontColor(SubWindowType::Type, int) const
{
    return true;
}

void CContainSubWindowBaseItem::onSubWindowFontColorChanged(SubWindowType::Type enumType, int iFontColor)
{
    CSubWindowBaseItem* pItem = subWindowItem(enumType);
    // A refused colour leaves the item as it was.
    if (pItem && showsFontColor(enumType, iFontColor))
        pItem->setFontColor(iFontColor);
}

void CContainSubWindowBaseItem::onSubWindowBackColorChanged(SubWindowType::Type enumType, int iFontColor)
{
    if (CSubWindowBaseItem* pItem = subWindowItem(enumType))
        pItem->setBackColor(iFontColor);
}

// Clearing the selection releases the frames, while a type without an item here leaves them
// untouched.
void CContainSubWindowBaseItem::onSelectedSubWindowChanged(SubWindowType::Type enumType)
{
    if (enumType == SubWindowType::NoSubWindow) {
        m_pSelectionPool->releaseAllFrames();
        return;
    }
    CSubWindowBaseItem* pItem = subWindowItem(enumType);
    if (!pItem)
        return;
    // A choice made in the model is shown without being sent back.
    const bool bBlocked = blockSignals(true);
    selectSubWindow(pItem);
    // Restores the earlier state instead of plain unblocking, so a block set by a caller survives.
    blockSignals(bBlocked);
}

// The model's selection signal is disconnected around the write, so its answer does not select the
// sub-window again. Other listeners of the model still hear it.
void CContainSubWindowBaseItem::onSelectedSubWindowChangedBySelf(SubWindowType::Type enumType)
{
    const auto pModel = getWindowDataContainer().lock();
    if (!pModel)
        return;
    connectSelectedSubWindow(false);
    pModel->setSelectedSubWindow(enumType);
    connectSelectedSubWindow(true);
}

// Sets the window's scaling start first, then has the visible sub-windows record theirs, so both
// scale from the same moment.
void CContainSubWindowBaseItem::onSubWindowsItemStartScale()
{
    QRectF rect;
    bool bFullPage = false;
    getStartScaleRect(rect, bFullPage);
    setStartScaleRect(rect, false);
    startScale();
}

// A left press on the window itself ends the sub-window selection. The frames are released here
// because the model's answer to the signal does not reach this item. Other buttons keep the
// selection, and the base class handles the press in either case.
void CContainSubWindowBaseItem::mousePressEvent(QGraphicsSceneMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton) {
        m_pSelectionPool->releaseAllFrames();
        emit signalCurrentSubWindowChanged(SubWindowType::NoSubWindow);
    }
    CNormalWindowItem::mousePressEvent(pEvent);
}

} // namespace Canvasmith
