/*
 * Passes the host's page calls on to the frame given at construction: title, id and icon are asked
 * of it at each call, not kept here.
 */
#include "CAbstractManagerUI.h"

#include "CTapsuiteManageFrame.h"

#include <Loomkit/CFile.h>

namespace Tapsuite {

CAbstractManagerUI::CAbstractManagerUI(CTapsuiteManageFrame* pFrame) : m_pFrame(pFrame)
{
    // Dereferences the frame at once, so it must be a live object, not null.
    m_pFrame->setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/Tapsuite/Tapsuite.qss")));
}

CAbstractManagerUI::~CAbstractManagerUI() = default;

QWidget* CAbstractManagerUI::widget()
{
    return m_pFrame;
}

QString CAbstractManagerUI::title()
{
    return m_pFrame->GetFrameTitle();
}

int CAbstractManagerUI::pageId()
{
    return m_pFrame->GetFrameID();
}

QPixmap CAbstractManagerUI::icon()
{
    return m_pFrame->GetFramePixmap();
}

void CAbstractManagerUI::resetPage()
{
    m_pFrame->OnFrameActivated();
}

int CAbstractManagerUI::handleCommand(int, int)
{
    return 0;
}

void CAbstractManagerUI::showDetail(int)
{
}

} // namespace Tapsuite
