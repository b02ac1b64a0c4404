#include "CAbstractManagerUI.h"

#include "ReleaseManageFrame.h"

#include <Loomkit/CFile.h>

namespace dispatchly {

namespace {

// The host's release commands.
enum ReleaseCommand : int
{
    CommandSchedule = 1,
    CommandQuickRelease = 2,
    CommandInsertProgram = 3,
    CommandInsertText = 4,
    CommandDefaultProgram = 5
};

} // namespace

CAbstractManagerUI::CAbstractManagerUI(ReleaseManageFrame* pPage) : m_pPage(pPage)
{
    if (m_pPage)
        m_pPage->setStyleSheet(Loomkit::CFile::ReadAll(QStringList{QStringLiteral("Dispatchly.qss")},
                                                       QStringLiteral(":/VLM/Qss/Dispatchly/")));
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

int CAbstractManagerUI::handleCommand(int iType, int iId)
{
    if (!m_pPage)
        return 0;
    switch (iType) {
    case CommandSchedule: m_pPage->openScheduleRelease(iId); break;
    case CommandQuickRelease: m_pPage->openProgramRelease(iId, 0); break;
    case CommandInsertProgram: m_pPage->openInsertProgramRelease(iId); break;
    case CommandInsertText: m_pPage->openInsertTextRelease(); break;
    case CommandDefaultProgram: m_pPage->openProgramRelease(iId, 1); break;
    default: break;
    }
    return 0;
}

void CAbstractManagerUI::showDetail(int iId)
{
    if (m_pPage)
        m_pPage->showTaskDetail(iId);
}

} // namespace dispatchly
