#pragma once
#include <ovixhub/IAbstractAppUI.h>

#include <QPointer>

namespace Timeweave {

class ScheduleEditorFrame;

// The schedule editor's app-UI object: creates the page (without parent) and
// watches it through a guard. It never deletes the page: once the host has
// placed it, the host's widget tree owns it. GUI thread only.
class CScheduleEditorAppUI : public ovixhub::IAbstractAppUI
{
public:
    CScheduleEditorAppUI();
    ~CScheduleEditorAppUI() override;

    // Resets the page and returns its widget interface; null once the page is gone.
    ovixhub::IAbstractWidget* abstractWidget() override;

private:
    QPointer<ScheduleEditorFrame> m_pPage;
};

} // namespace Timeweave
