// Busy overlay and singletons.
#include <Loomkit/CChaseDialog.h>
#include <Loomkit/CObjectSingleton.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CWaitWatcher.h>

#include <QApplication>
#include <QAtomicInt>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Loomkit;

namespace {

// Emits to a GUI-thread receiver with a blocking-queued connection, as the
// editors' jobs do when they set model values from the pool.
class CJob : public QObject
{
    Q_OBJECT
public:
    // The order matters: over a blocking-queued connection the emit returns only after the slot
    // has run, so m_nDone set to 1 also means that the value was delivered.
    void Run()
    {
        m_pJobThread = QThread::currentThread();
        emit signalValue(42);
        m_nDone.storeRelease(1);
    }
    QThread* m_pJobThread = nullptr;
    // The release store in Run() pairs with the acquire load in the test, which reads from another
    // thread.
    QAtomicInt m_nDone;

signals:
    void signalValue(int nValue);
};

// Notes the value and the thread its slot ran on. The object is created on the GUI thread, so a
// queued call must arrive there.
class CGuiReceiver : public QObject
{
    Q_OBJECT
public slots:
    void onValue(int nValue)
    {
        m_nValue = nValue;
        m_pThread = QThread::currentThread();
    }

public:
    int m_nValue = 0;
    QThread* m_pThread = nullptr;
};

class CSingleObject : public QObject, public CObjectSingleton<CSingleObject>
{
public:
    explicit CSingleObject(QObject* pParent) : QObject(pParent) { }
};

void RunBlockingQueuedJob(bool bWithoutDialogs)
{
    CTestSeams::Instance()->setRunWithoutDialogs(bWithoutDialogs);
    QWidget window;
    window.resize(300, 200);
    window.show();
    CJob job;
    CGuiReceiver receiver;
    // The GUI thread must keep handling events while the job runs, or the emit would never return.
    // A job run on the GUI thread itself would deadlock here.
    QObject::connect(&job, &CJob::signalValue, &receiver, &CGuiReceiver::onValue, Qt::BlockingQueuedConnection);

    CWaitWatcher* pWatcher = CUiSingleton<CWaitWatcher>::Instance();
    // Run() has to return only after the job has ended, since the checks below read its results
    // without waiting.
    pWatcher->Run(&window, &job, &CJob::Run);

    EXPECT_EQ(job.m_nDone.loadAcquire(), 1);
    EXPECT_EQ(receiver.m_nValue, 42);
    EXPECT_EQ(receiver.m_pThread, qApp->thread());
    EXPECT_NE(job.m_pJobThread, qApp->thread());
    EXPECT_FALSE(pWatcher->IsBusy());
    EXPECT_TRUE(window.findChildren<CShadeFrame*>().isEmpty()) << "the shade is removed";
    EXPECT_TRUE(QApplication::topLevelWidgets().count() >= 1);
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<CChaseDialog*>(pWidget), nullptr) << "the chase dialog is gone";
    // The seams object is shared by all tests in the process, so the setting must not leak into
    // the next one.
    CTestSeams::Instance()->clear();
}

TEST(WaitWatcherTest, JobWithBlockingQueuedSignalFinishesBehindTheChaseDialog)
{
    RunBlockingQueuedJob(false);
}

TEST(WaitWatcherTest, JobRunsWithoutDialogsThroughTheSeam)
{
    RunBlockingQueuedJob(true);
}

TEST(WaitWatcherTest, FailingJobAndQuickJobReturn)
{
    CWaitWatcher* pWatcher = CUiSingleton<CWaitWatcher>::Instance();
    EXPECT_EQ(pWatcher, CUiSingleton<CWaitWatcher>::Instance());
    // The exception must end inside RunJob(), and the watcher must take further jobs afterwards.
    // The empty function below would throw std::bad_function_call if it were invoked unchecked.
    pWatcher->RunJob(nullptr, []() { throw std::runtime_error("disk full"); });
    pWatcher->RunJob(nullptr, []() {});
    pWatcher->RunJob(nullptr, std::function<void()>());
    EXPECT_FALSE(pWatcher->IsBusy());
}

TEST(WaitWatcherTest, ChaseDialogStoppedBeforeExecReturnsAtOnce)
{
    CChaseDialog dialog(nullptr, CChaseDialog::DefaultAnimation(), "Processing");
    // A stop that comes before exec() has to be remembered. Otherwise exec() would enter its loop
    // with nobody left to end it, and the test would hang.
    dialog.OnImmediatelyStopChase();
    EXPECT_TRUE(dialog.IsStopped());
    EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.GetText(), QString("Processing"));
}

TEST(SingletonTest, ObjectSingletonLifeCycle)
{
    QObject parent;
    CSingleObject* pFirst = CObjectSingleton<CSingleObject>::CreateInstance(&parent);
    EXPECT_EQ(pFirst->parent(), &parent);
    EXPECT_EQ(CObjectSingleton<CSingleObject>::Instance(), pFirst);
    // Once an instance exists, CreateInstance() returns it and the parent argument has no effect.
    EXPECT_EQ(CObjectSingleton<CSingleObject>::CreateInstance(nullptr), pFirst);
    CObjectSingleton<CSingleObject>::DeleteInstance();
    EXPECT_FALSE(CObjectSingleton<CSingleObject>::HasInstance());

    QPointer<CSingleObject> pSecond = CObjectSingleton<CSingleObject>::CreateInstance(&parent);
    // The singleton must notice a deletion it did not make itself, or HasInstance() would vouch
    // for a dangling pointer.
    delete pSecond.data(); // its parent or anyone else may delete it
    EXPECT_FALSE(CObjectSingleton<CSingleObject>::HasInstance());
    // Instance() creates the object on demand, without a parent, so nothing but the
    // DeleteInstance() below would free it.
    CSingleObject* pThird = CObjectSingleton<CSingleObject>::Instance();
    ASSERT_NE(pThird, nullptr);
    EXPECT_EQ(pThird->parent(), nullptr);
    CObjectSingleton<CSingleObject>::DeleteInstance();
}

} // namespace

#include "WaitWatcherTests.moc"
