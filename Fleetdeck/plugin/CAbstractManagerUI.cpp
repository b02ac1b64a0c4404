/*
 * Answers the host's questions about the device page by forwarding them to the page given at
 * construction. With a null page the getters fall back to null, 0 or empty values and resetPage
 * does nothing. Commands and detail requests have no effect.
 */
#include "CAbstractManagerUI.h"

#include "DeviceManage/DeviceManageFrame.h"

#include <Loomkit/CFile.h>

namespace Fleetdeck {

CAbstractManagerUI::CAbstractManagerUI(DeviceManageFrame* pPage) : m_pPage(pPage)
{
    // A null page is accepted and simply gets no style sheet.
    if (m_pPage)
        m_pPage->setStyleSheet(Loomkit::CFile::ReadAll(QStringList{QStringLiteral("Fleetdeck.qss")},
                                                       QStringLiteral(":/VLM/Qss/Fleetdeck/")));
}

CAbstractManagerUI::~CAbstractManagerUI() = default;

QWidget* CAbstractManagerUI::widget()
{
    return m_pPage;
}

QString CAbstractManagerUI::title()
{
    return m_pPage ? m_pPage->GetFrameTitle() : QString();
}

int CAbstractManagerUI::pageId()
{
    return m_pPage ? m_pPage->GetFrameID() : 0;
}

QPixmap CAbstractManagerUI::icon()
{
    return m_pPage ? m_pPage->GetFramePixmap() : QPixmap();
}

void CAbstractManagerUI::resetPage()
{
    if (m_pPage)
        m_pPage->OnFrameActivated();
}

int CAbstractManagerUI::handleCommand(int, int)
{
    return 0;
}

void CAbstractManagerUI::showDetail(int)
{
}

} // namespace Fleetdeck
