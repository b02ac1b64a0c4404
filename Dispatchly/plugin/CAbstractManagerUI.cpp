/*
 * Turns the host's numbered commands and detail requests into calls on the release page. Every
 * call first asks releasePage(), and does nothing when the page is gone.
 */
#include "CAbstractManagerUI.h"

#include "ui/ReleaseManage/ReleaseManageFrame.h"

namespace Dispatchly {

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

CAbstractManagerUI::CAbstractManagerUI(ReleaseManageFrame* pPage)
    : hostglue::CManagerPageUI(pPage, QStringLiteral(":/VLM/Qss/Dispatchly/Dispatchly.qss"))
{
}

CAbstractManagerUI::~CAbstractManagerUI() = default;

int CAbstractManagerUI::handleCommand(int iType, int iId)
{
    ReleaseManageFrame* pPage = releasePage();
    if (!pPage)
        return 0;
    switch (iType) {
    case CommandSchedule: pPage->openScheduleRelease(iId); break;
    case CommandQuickRelease: pPage->openProgramRelease(iId, 0); break;
    case CommandInsertProgram: pPage->openInsertProgramRelease(iId); break;
    // A caption has no source, so the id is dropped.
    case CommandInsertText: pPage->openInsertTextRelease(); break;
    // Shares the call with quick release; only the second argument, 1 instead of 0, marks the
    // default program.
    case CommandDefaultProgram: pPage->openProgramRelease(iId, 1); break;
    default: break;
    }
    return 0;
}

void CAbstractManagerUI::showDetail(int iId)
{
    if (ReleaseManageFrame* pPage = releasePage())
        pPage->showTaskDetail(iId);
}

// The constructor took a ReleaseManageFrame: the cast holds.
ReleaseManageFrame* CAbstractManagerUI::releasePage() const
{
    // A null page stays null through the cast, which is what the callers test for.
    return static_cast<ReleaseManageFrame*>(page());
}

} // namespace Dispatchly
