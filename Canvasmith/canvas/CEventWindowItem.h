// The canvas item of an event window: the people, mask and temperature
// icons, the editable title and prompts, and the numbers "12" and "88". The
// normal and alarm looks switch the people picture, the prompt's text and
// the colours of prompt and available number; a font colour signalled by
// the model shows only when it is the colour of the look shown. GUI thread.
#pragma once
#include "canvas/CContainSubWindowBaseItem.h"

namespace Canvasmith {

class CInnerImageItem;
class CInnerTextEditableItem;
class CInnerTextItem;

class CEventWindowItem : public CContainSubWindowBaseItem
{
    Q_OBJECT
public:
    CEventWindowItem(const std::weak_ptr<CWindowDataContainer>& model, QGraphicsItem* parent);

    bool isAlarmShown() const { return m_bAlarm; }

public slots:
    void onShowAlarm(bool bShowAlram);
    void onChangedIcon(SubWindowType::Type enumType);

protected:
    bool showsFontColor(SubWindowType::Type enumType, int iSignalledColor) const override;

private:
    void showIconMaterial(CInnerImageItem* pItem);

    CInnerImageItem* m_pPeopleIconItem = nullptr;
    CInnerImageItem* m_pMaskIconItem = nullptr;
    CInnerImageItem* m_pTemperatureIconItem = nullptr;
    CInnerTextEditableItem* m_pTitleItem = nullptr;
    CInnerTextEditableItem* m_pMaskPromptItem = nullptr;
    CInnerTextEditableItem* m_pTemperaturePromptItem = nullptr;
    CInnerTextEditableItem* m_pPromptItem = nullptr;
    CInnerTextEditableItem* m_pAvailableTitleItem = nullptr;
    CInnerTextEditableItem* m_pInsideTitleItem = nullptr;
    CInnerTextItem* m_pInsideNumberItem = nullptr;
    CInnerTextItem* m_pAvailableNumberItem = nullptr;
    bool m_bAlarm = false;
};

} // namespace Canvasmith
