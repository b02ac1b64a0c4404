// Base of the clock, countdown and event window items: a window item that
// holds one child item per sub-window, routes the window model's
// sub-window signals to them, keeps their selection frames, and scales
// them (fonts included) when the window is resized. A sub-window selected
// on the canvas reaches the model (signalCurrentSubWindowChanged, without
// echo); one selected in the model gets its frame without a signal. GUI
// thread.
#pragma once
#include "canvas/CNormalWindowItem.h"
#include "model/SubWindowType.h"

#include <QList>

#include <memory>

namespace Canvasmith {

class CSubWindowBaseItem;
class CSubWindowSelectionPool;

class CContainSubWindowBaseItem : public CNormalWindowItem
{
    Q_OBJECT
public:
    CContainSubWindowBaseItem(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent);
    ~CContainSubWindowBaseItem() override;

    // Sub-windows are movable exactly while the window is not locked.
    void setLocked(bool bLocked) override;
    // The scaling start of every visible sub-window.
    void startScale() override;
    // Deselecting the window releases its sub-window frames.
    void setItemSelected(bool bSelected) override;
    // The window's rectangle, then every sub-window rectangle stored again.
    void writeRectToModel(const QRectF& rect) override;
    // False, and nothing changed, when a visible sub-window cannot scale.
    bool scaleSubWindows(const QRectF& rect) override;

    // Used by the sub-window items.
    void addSubWindowItem(CSubWindowBaseItem* pItem);
    bool isSubWindowSelected(CSubWindowBaseItem* pItem) const;
    void selectSubWindow(CSubWindowBaseItem* pItem);
    void writeSubWindowRect(SubWindowType::Type enumType, const QRectF& rect);
    void writeSubWindowFontSize(SubWindowType::Type enumType, int iFontSize);

    // The first item of that sub-window type, or null.
    CSubWindowBaseItem* subWindowItem(SubWindowType::Type enumType) const;
    QList<CSubWindowBaseItem*> subWindowItems() const { return m_listSubWindowItem; }

signals:
    void signalCurrentSubWindowChanged(SubWindowType::Type enumSubWindowType);

public slots:
    void onSubWindowVisibleChanged(SubWindowType::Type enumType, bool bVisible);
    void onSubWindowFontSizeChanged(SubWindowType::Type enumType, int iFontSize, bool bInformation);
    void onSubWindowFontSizeChanged(SubWindowType::Type enumType, int iFontSize);
    void onSubWindowFontColorChanged(SubWindowType::Type enumType, int iFontColor);
    void onSubWindowBackColorChanged(SubWindowType::Type enumType, int iFontColor);
    void onSelectedSubWindowChanged(SubWindowType::Type enumType);
    void onSelectedSubWindowChangedBySelf(SubWindowType::Type enumType);
    void onSubWindowsItemStartScale();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* pEvent) override;
    // Whether a font colour the model signalled for the sub-window is shown;
    // the model signals the normal and the alarm colour alike.
    virtual bool showsFontColor(SubWindowType::Type enumType, int iSignalledColor) const;

private:
    void connectSelectedSubWindow(bool bConnect);

    QList<CSubWindowBaseItem*> m_listSubWindowItem;
    std::unique_ptr<CSubWindowSelectionPool> m_pSelectionPool;
};

} // namespace Canvasmith
