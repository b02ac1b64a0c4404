/*
 * Sets up and removes the surroundings of the caption tests and simulates typing. The base fixture
 * starts first and ends last; in between, the release connection is closed so that it reopens for
 * the current test, the message loop is started and the tasks are loaded. The toolkit's test seams
 * are shared by the whole process, so tear-down resets what set-up changed in them.
 */
#include "CaptionFixture.h"

#include "logical/ReleaseTask/ReleaseStatus.h"

#include <Datacourt/CReleaseDbConn.h>
#include <Keel/CMessageLoopForNotify.h>
#include <Loomkit/CTestSeams.h>
#include <WaitUntil.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

namespace Dispatchly {

// Goes through the text by UTF-16 unit and sends each event synchronously, so the widget has
// handled one key before the next arrives. A character outside the basic plane would arrive as two
// separate events.
void typeText(QWidget* pWidget, const QString& strText)
{
    for (const QChar ch : strText) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(pWidget, ch.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(pWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(pWidget, &release);
    }
}

void CaptionFixture::SetUp()
{
    DeviceRegistryFixture::SetUp();
    Datacourt::CReleaseDbConn::Instance()->Close(); // opens in this folder on first use
    ASSERT_TRUE(Keel::CMessageLoopForNotify::Instance()->Start());
    ASSERT_TRUE(manager()->loadTasks());
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
}

void CaptionFixture::TearDown()
{
    Loomkit::CTestSeams::Instance()->clearDefaultAnswer();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(false);
    manager()->uninit();
    Datacourt::CReleaseDbConn::Instance()->Close();
    DeviceRegistryFixture::TearDown();
}

// Returns -1 after a recorded, non-fatal failure if the task cannot be created, so callers check
// the task they look up with the id.
int CaptionFixture::createCaptionTask(const std::vector<int>& vecDevices)
{
    ReleaseTaskInfo info;
    info.strTaskName = "captions";
    info.nReleaseType = InsertText;
    info.nSourceId = -1;
    info.vecDeviceIds = vecDevices;
    info.nReleaseStatus = Releasing;
    std::string strError;
    const auto pTask = manager()->createTask(info, &strError);
    EXPECT_TRUE(pTask) << strError;
    return pTask ? pTask->getTaskId() : -1;
}

QStringList CaptionFixture::toasts()
{
    return Loomkit::CTestSeams::Instance()->toasts();
}

bool CaptionFixture::waitUntil(const std::function<bool()>& condition, int nTimeoutMs)
{
    return vlmtest::waitUntil(condition, nTimeoutMs);
}

} // namespace Dispatchly
