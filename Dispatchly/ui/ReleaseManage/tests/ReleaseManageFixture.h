#pragma once
#include "logical/ReleaseTask/ReleaseStatus.h"
#include "ui/InsertText/tests/TerminalFixture.h"

#include <QModelIndex>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace Datacourt {
class CMultiPageTableView;
}

namespace Dispatchly {

class ReleaseManageFrame;

// The task table of the release page.
Datacourt::CMultiPageTableView* tableOf(ReleaseManageFrame& page);
// Rows of a task and of its terminals in "ReleaseDB".
int storedRows(int nTaskId);

// Simulated terminals online and the schedule store started in the test's
// program folder.
class ReleaseManageFixture : public TerminalFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new task; its id.
    static int createTask(const std::string& strName, int nType, int nSource, const std::vector<int>& vecDevices,
                          int nState = Releasing);
    // The codes (and, for the device control, the control code) of the
    // commands terminal i received, as "code" or "code:value".
    std::vector<std::string> commandsOf(size_t i);

    // The page's table view row of a task; -1 when the page does not show it.
    static int viewRowOfTask(ReleaseManageFrame& page, int nTaskId);
    // Clicks an icon of the Operation column (the toolkit's click role) on a task's row.
    static void clickOperation(ReleaseManageFrame& page, int nTaskId, int nRole);
    // Waits until the page's task model has that many rows.
    static bool waitForRows(ReleaseManageFrame& page, int nRows);
};

} // namespace Dispatchly
