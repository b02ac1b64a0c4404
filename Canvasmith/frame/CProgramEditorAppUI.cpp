/*
 * Builds the editor frame in the constructor, so it exists before the host first asks for its
 * interface.
 */
#include "frame/CProgramEditorAppUI.h"

#include "frame/CProgramEditorMainWidget.h"

namespace Canvasmith {

CProgramEditorAppUI::CProgramEditorAppUI() : m_pMainWidget(new CProgramEditorMainWidget)
{
}

CProgramEditorAppUI::~CProgramEditorAppUI() = default;

ovixhub::IAbstractWidget* CProgramEditorAppUI::abstractWidget()
{
    return m_pMainWidget.data();
}

} // namespace Canvasmith
