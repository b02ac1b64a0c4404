/*
 * Builds the editor page at construction and refreshes it on each request, answering null once the
 * guarded page has been destroyed.
 */
#include "plugin/CScheduleEditorAppUI.h"

#include "ui/ScheduleEditor/ScheduleEditorFrame.h"

namespace Timeweave {

CScheduleEditorAppUI::CScheduleEditorAppUI() : m_pPage(new ScheduleEditorFrame)
{
}

CScheduleEditorAppUI::~CScheduleEditorAppUI() = default;

ovixhub::IAbstractWidget* CScheduleEditorAppUI::abstractWidget()
{
    if (!m_pPage)
        return nullptr;
    m_pPage->refresh();
    return m_pPage.data();
}

} // namespace Timeweave
