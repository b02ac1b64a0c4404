// editorbench: the whole program editor at scale. Seeds a program folder
// with generated pictures and one stored program, then, through the real
// editor frame, opens the program, shows and paints every page and saves it.
//
//   editorbench [--pages N] [--windows W] [--pictures P]
//
// Defaults: 32 pages of 16 windows over 256 pictures. It prints open to the
// first page painted, the program store's read of the program alone (after
// the open, so its caches are warm), each page switch to its page painted
// (every page shown a first time, then all once more), save to the success
// toast, and the longest gap of a 10 ms timer on the GUI thread while the
// save runs with the processor time the GUI thread spent in that gap
// (little of it means the thread was waiting or not scheduled, not
// working). With every time it prints the processor time the GUI thread
// spent on the step, which other work on the machine hardly changes. It
// exits 1 when a step fails; it judges no time.
#include "ProgramSeed.h"
#include "area/CPageTabWidget.h"
#include "area/CProgramArea.h"
#include "frame/CProgramEditorMainWidget.h"
#include "page/CProgramPageView.h"

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Canvasmith;

namespace {

// A step that does not finish within this is reported as failed.
constexpr int kStepLimitMs = 60000;

template<class T>
T* single()
{
    return Keel::CSingleton<T>::Instance();
}

int argValue(const QStringList& args, const QString& strName, int iDefault)
{
    const int i = args.indexOf(strName);
    return i > 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : iDefault;
}

// The program folder of the run with the data library's stores started in it.
class CBenchFolder
{
public:
    ~CBenchFolder()
    {
        if (m_bStarted) {
            single<Datacourt::CProgramBasicInfoManager>()->unInitManager();
            single<Datacourt::CProgramResourceManager>()->unInitManager();
            single<Datacourt::CPlayScheduleEditor>()->unInitManager();
            single<Datacourt::MultiTemplateManager>()->unInitManager();
        }
        Datacourt::CDatacourt::setProgramFolder(QString());
    }

    bool start()
    {
        if (!m_dir.isValid()) {
            std::fprintf(stderr, "editorbench: no temporary folder: %s\n", qPrintable(m_dir.errorString()));
            return false;
        }
        Datacourt::CDatacourt::setProgramFolder(m_dir.path());
        QString strError;
        if (!Datacourt::CDatabaseCreator::createMissing(m_dir.path() + QStringLiteral("/db"), nullptr, &strError)) {
            std::fprintf(stderr, "editorbench: the databases cannot be created: %s\n", qPrintable(strError));
            return false;
        }
        m_bStarted = true;
        if (!single<Datacourt::CProgramBasicInfoManager>()->initManager() ||
            !single<Datacourt::CProgramResourceManager>()->initManager() ||
            !single<Datacourt::CPlayScheduleEditor>()->initManager() ||
            !single<Datacourt::MultiTemplateManager>()->initManager()) {
            std::fprintf(stderr, "editorbench: a store does not start\n");
            return false;
        }
        return true;
    }

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_bStarted = false;
};

// Notes when a watched widget has been painted.
class CPaintWatch : public QObject
{
public:
    void watch(QWidget* pWidget)
    {
        m_bPainted = false;
        pWidget->installEventFilter(this);
        m_pWatched = pWidget;
    }

    // Runs the event loop until the watched widget was painted: false when
    // that did not happen within the step limit.
    bool waitForPaint()
    {
        const QDeadlineTimer deadline(kStepLimitMs);
        while (!m_bPainted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (m_pWatched)
            m_pWatched->removeEventFilter(this);
        m_pWatched = nullptr;
        return m_bPainted;
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pObject == m_pWatched && pEvent->type() == QEvent::Paint)
            m_bPainted = true;
        return false;
    }

private:
    QWidget* m_pWatched = nullptr;
    bool m_bPainted = false;
};

// The canvas of the shown page, or null.
QWidget* shownCanvas(CProgramArea* pArea)
{
    const auto views = pArea->findChildren<CProgramPageView*>();
    const auto found = std::find_if(views.begin(), views.end(), [](CProgramPageView* p) { return p->isVisible(); });
    return found == views.end() ? nullptr : (*found)->viewport();
}

// Wall-clock time of a step and the GUI thread's processor time in it.
struct Step
{
    double dMs = 0;
    double dCpuMs = 0;
};

struct Figures
{
    Step read;
    Step open;
    std::vector<Step> vecSwitch;      // first showings
    std::vector<Step> vecSwitchAgain; // pages shown before
    double dSaveMs = 0;
    double dLongestStallMs = 0;
    double dLongestStallCpuMs = 0;
};

double millis(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Processor time of the calling thread.
double threadCpuMillis()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Measures one step on the calling thread from its construction.
class CStepClock
{
public:
    CStepClock() : m_dCpuAtStart(threadCpuMillis()) { m_timer.start(); }
    Step elapsed() const { return {millis(m_timer), threadCpuMillis() - m_dCpuAtStart}; }

private:
    QElapsedTimer m_timer;
    double m_dCpuAtStart;
};

// The program store's read and parse of the program, without the editor.
bool readProgram(int iId, Figures& figures)
{
    Datacourt::ProgramModuleNameSpace::Program program;
    const CStepClock clock;
    if (!single<Datacourt::CProgramBasicInfoManager>()->getProgramInfoByID(program, iId)) {
        std::fprintf(stderr, "editorbench: the store does not read program %d\n", iId);
        return false;
    }
    figures.read = clock.elapsed();
    return true;
}

bool openProgram(CProgramEditorMainWidget& frame, int iId, Figures& figures)
{
    CPaintWatch watch;
    const CStepClock clock;
    if (!frame.openProgram(iId)) {
        std::fprintf(stderr, "editorbench: the frame does not open program %d\n", iId);
        return false;
    }
    QWidget* pCanvas = frame.programArea() ? shownCanvas(frame.programArea()) : nullptr;
    if (!pCanvas) {
        std::fprintf(stderr, "editorbench: no page shown after opening\n");
        return false;
    }
    watch.watch(pCanvas);
    if (!watch.waitForPaint()) {
        std::fprintf(stderr, "editorbench: the first page was not painted\n");
        return false;
    }
    figures.open = clock.elapsed();
    return true;
}

// Shows the pages 2 to n and then 1 to n once more, each until painted.
bool showEveryPage(CProgramArea* pArea, int iPages, Figures& figures)
{
    auto* pTabs = pArea->findChild<CPageTabWidget*>(QStringLiteral("pageTabWidget"));
    if (!pTabs || pArea->pageCount() != iPages) {
        std::fprintf(stderr, "editorbench: %d pages open, %d expected\n", pArea->pageCount(), iPages);
        return false;
    }
    CPaintWatch watch;
    for (int iStep = 1; iStep < 2 * iPages; ++iStep) {
        const int i = iStep % iPages;
        const CStepClock clock;
        pTabs->setCurrentIndex(i);
        QWidget* pCanvas = shownCanvas(pArea);
        if (!pCanvas) {
            std::fprintf(stderr, "editorbench: page %d is not shown\n", i + 1);
            return false;
        }
        watch.watch(pCanvas);
        if (!watch.waitForPaint()) {
            std::fprintf(stderr, "editorbench: page %d was not painted\n", i + 1);
            return false;
        }
        (iStep < iPages ? figures.vecSwitch : figures.vecSwitchAgain).push_back(clock.elapsed());
    }
    return true;
}

bool save(CProgramEditorMainWidget& frame, Figures& figures)
{
    auto* pSave = frame.findChild<QAbstractButton*>(QStringLiteral("saveBtn"));
    if (!pSave) {
        std::fprintf(stderr, "editorbench: the frame has no Save button\n");
        return false;
    }
    QElapsedTimer timer;
    QElapsedTimer sinceTick;
    double dCpuAtTick = threadCpuMillis();
    bool bSaved = false;
    QTimer ticker;
    ticker.setInterval(10);
    ticker.setTimerType(Qt::PreciseTimer);
    const auto tick = [&]() {
        const double dGap = millis(sinceTick);
        const double dCpu = threadCpuMillis();
        if (dGap > figures.dLongestStallMs) {
            figures.dLongestStallMs = dGap;
            figures.dLongestStallCpuMs = dCpu - dCpuAtTick;
        }
        dCpuAtTick = dCpu;
        sinceTick.start();
    };
    QObject::connect(&ticker, &QTimer::timeout, tick);
    const auto connection = QObject::connect(Loomkit::CTestSeams::Instance(), &Loomkit::CTestSeams::signalToastShown,
                                             [&](const QString& strText) {
                                                 if (bSaved || strText != QStringLiteral("Save program success."))
                                                     return;
                                                 figures.dSaveMs = millis(timer);
                                                 // The gap up to the toast counts too.
                                                 tick();
                                                 bSaved = true;
                                                 ticker.stop();
                                             });
    timer.start();
    sinceTick.start();
    dCpuAtTick = threadCpuMillis();
    ticker.start();
    QTest::mouseClick(pSave, Qt::LeftButton);
    const QDeadlineTimer deadline(kStepLimitMs);
    while (!bSaved && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(connection);
    if (!bSaved) {
        const QStringList toasts = Loomkit::CTestSeams::Instance()->toasts();
        std::fprintf(stderr, "editorbench: no success toast after Save (last toast: %s)\n",
                     toasts.isEmpty() ? "none" : qPrintable(toasts.last()));
    }
    return bSaved;
}

void report(const Figures& figures, const ProgramSeedShape& shape)
{
    std::printf("editorbench: %d pages, %d windows each, %d pictures\n", shape.iPages, shape.iWindowsPerPage,
                shape.iPictures);
    std::printf("%-34s %9.1f ms (GUI thread busy %.1f ms)\n", "open to first page painted", figures.open.dMs,
                figures.open.dCpuMs);
    std::printf("%-34s %9.1f ms (GUI thread busy %.1f ms)\n", "store's read of it, once more", figures.read.dMs,
                figures.read.dCpuMs);
    const auto switches = [](const char* pszStep, const std::vector<Step>& vecSteps) {
        if (vecSteps.empty())
            return;
        Step sum;
        Step longest;
        for (const Step& step : vecSteps) {
            sum.dMs += step.dMs;
            sum.dCpuMs += step.dCpuMs;
            longest.dMs = std::max(longest.dMs, step.dMs);
            longest.dCpuMs = std::max(longest.dCpuMs, step.dCpuMs);
        }
        const double dCount = static_cast<double>(vecSteps.size());
        std::printf("%-34s %9.1f ms mean %9.1f ms longest (%d); GUI thread busy %.1f ms mean %.1f ms longest\n",
                    pszStep, sum.dMs / dCount, longest.dMs, static_cast<int>(vecSteps.size()), sum.dCpuMs / dCount,
                    longest.dCpuMs);
    };
    switches("page first shown, painted", figures.vecSwitch);
    switches("page shown again, painted", figures.vecSwitchAgain);
    std::printf("%-34s %9.1f ms\n", "save to success toast", figures.dSaveMs);
    std::printf("%-34s %9.1f ms (GUI thread busy %.1f ms of it)\n", "longest GUI stall during save",
                figures.dLongestStallMs, figures.dLongestStallCpuMs);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    ProgramSeedShape shape;
    shape.iPages = qMax(1, argValue(args, QStringLiteral("--pages"), shape.iPages));
    shape.iWindowsPerPage = qBound(1, argValue(args, QStringLiteral("--windows"), shape.iWindowsPerPage), 16);
    shape.iPictures = qMax(1, argValue(args, QStringLiteral("--pictures"), shape.iPictures));

    CBenchFolder folder;
    if (!folder.start())
        return 1;
    QString strError;
    const int iId = seedProgram(folder.path(), shape, &strError);
    if (iId < 0) {
        std::fprintf(stderr, "editorbench: seeding failed: %s\n", qPrintable(strError));
        return 1;
    }
    // An unexpected question box answers itself instead of stopping the run.
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);

    CProgramEditorMainWidget frame;
    frame.resize(1600, 900);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) {
        std::fprintf(stderr, "editorbench: the editor frame is not shown\n");
        return 1;
    }
    Figures figures;
    const bool bDone = openProgram(frame, iId, figures) && readProgram(iId, figures) &&
        showEveryPage(frame.programArea(), shape.iPages, figures) && save(frame, figures);
    report(figures, shape);
    return bDone ? 0 : 1;
}
