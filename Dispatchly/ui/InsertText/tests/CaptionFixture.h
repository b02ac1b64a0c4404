#pragma once
#include "logical/ReleaseTask/CReleaseTaskManager.h"

#include <DeviceTestSupport.h>
#include <WaitUntil.h>

#include <QStringList>

#include <functional>

class QWidget;

namespace Dispatchly {

// Types a text into a widget key by key; characters without a key of their
// own (such as "\u00e9") arrive as key events carrying just their text, as an
// input method delivers them.
void typeText(QWidget* pWidget, const QString& strText);

// A program folder of its own with both device registries and the release
// registry started on fresh databases, and the toolkit's boxes answered and
// recorded instead of shown.
class CaptionFixture : public DeviceRegistryFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    static CReleaseTaskManager* manager() { return CReleaseTaskManager::Instance(); }
    // A new insert-text task for the terminals; its id.
    static int createCaptionTask(const std::vector<int>& vecDevices);
    static QStringList toasts();
    // Processes events until the condition holds; false after the time-out.
    static bool waitUntil(const std::function<bool()>& condition, int nTimeoutMs = vlmtest::kHangBoundMs);
};

} // namespace Dispatchly
