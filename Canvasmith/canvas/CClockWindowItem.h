// The canvas item of a clock window: the clock face picture of the window's
// style and the date, weekday and time of the moment the item was built
// (they do not tick). A window whose face word names no clock style gets
// and stores "clock1". GUI thread.
#pragma once
#include "canvas/CContainSubWindowBaseItem.h"

#include <string>

namespace Canvasmith {

class CInnerImageItem;
class CInnerTextItem;

class CClockWindowItem : public CContainSubWindowBaseItem
{
    Q_OBJECT
public:
    CClockWindowItem(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent);

public slots:
    void onClockIconStyleChanged(const std::string& strClockIcon);

private:
    CInnerImageItem* m_pClockIconItem = nullptr;
    CInnerTextItem* m_pDateItem = nullptr;
    CInnerTextItem* m_pWeekItem = nullptr;
    CInnerTextItem* m_pTimeItem = nullptr;
};

} // namespace Canvasmith
