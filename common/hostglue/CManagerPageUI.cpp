/*
 * Forwards the host's page calls to a guarded page pointer. Each getter tests the pointer first,
 * because the page can be destroyed while the adapter lives on.
 */
#include "hostglue/CManagerPageUI.h"

#include <Loomkit/CFile.h>
#include <pageframe/CBaseFrame.h>

namespace hostglue {

CManagerPageUI::CManagerPageUI(Velmora::CBaseFrame* pPage, const QString& strStyleSheet) : m_pPage(pPage)
{
    // A null page is allowed; the style sheet is then not read at all.
    if (m_pPage)
        m_pPage->setStyleSheet(Loomkit::CFile::ReadAll(strStyleSheet));
}

CManagerPageUI::~CManagerPageUI() = default;

QWidget* CManagerPageUI::widget()
{
    return m_pPage;
}

QString CManagerPageUI::title()
{
    return m_pPage ? m_pPage->GetFrameTitle() : QString();
}

int CManagerPageUI::pageId()
{
    // 0 stands for no page.
    return m_pPage ? m_pPage->GetFrameID() : 0;
}

QPixmap CManagerPageUI::icon()
{
    return m_pPage ? m_pPage->GetFramePixmap() : QPixmap();
}

void CManagerPageUI::resetPage()
{
    if (m_pPage)
        m_pPage->OnFrameActivated();
}

int CManagerPageUI::handleCommand(int, int)
{
    return 0;
}

void CManagerPageUI::showDetail(int)
{
}

Velmora::CBaseFrame* CManagerPageUI::page() const
{
    return m_pPage;
}

} // namespace hostglue
