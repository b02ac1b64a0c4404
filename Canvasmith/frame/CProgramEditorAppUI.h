// The program editor's app-UI object: creates the editor frame (without
// parent) and watches it through a guard. It never deletes the frame: once
// the host has placed it, the host's widget tree owns it. GUI thread only.
#pragma once
#include <ovixhub/IAbstractAppUI.h>

#include <QPointer>

namespace Canvasmith {

class CProgramEditorMainWidget;

class CProgramEditorAppUI : public ovixhub::IAbstractAppUI
{
public:
    CProgramEditorAppUI();
    // Drops the guard only.
    ~CProgramEditorAppUI() override;

    // The frame's widget interface; null once the frame is gone.
    ovixhub::IAbstractWidget* abstractWidget() override;

private:
    QPointer<CProgramEditorMainWidget> m_pMainWidget;
};

} // namespace Canvasmith
