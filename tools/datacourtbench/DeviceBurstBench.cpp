// datacourt_device_bench [terminals]: 2,000 terminals (default) registering
// at once, as the uplink events reach the GUI thread: each event is one
// queued call that finds the terminal by account, creates it or gives it its
// login handle. Prints how long the GUI thread spent on the burst (Qt runs
// the queued events of one burst in one turn) and on the page's answer to
// the list notices, with the device model, the numbering and a paged view
// attached as the device page attaches them. Offscreen, in a temporary
// program folder; not a test.
#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CModelNoAutoSet.h>
#include <Datacourt/CMultiPageTableView.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DeviceManageRole.h>
#include <Datacourt/ScreenDeviceManageModel.h>

#include <Keel/CSingleton.h>
#include <Loomkit/CMutilColumnFilterProxyModel.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Datacourt;

namespace {

// One uplink online event as the GUI applies it.
void applyOnline(CScreenDeviceManager* pRegistry, int nIndex)
{
    const std::string strAccount = "TERM" + std::to_string(nIndex);
    std::shared_ptr<CScreenDevice> pDevice = pRegistry->findDeviceByDevAccount(strAccount);
    if (!pDevice) {
        DeviceParam param;
        param.strDevAccount = strAccount;
        param.strIp = "10.9." + std::to_string(nIndex / 250) + "." + std::to_string(nIndex % 250);
        pDevice = pRegistry->createDevice(param.strIp, param);
    }
    if (pDevice)
        pDevice->setLoginHandle(nIndex);
}

// Posts the events and runs the loop until all are applied, written and
// notified; Qt runs the posted events of one burst in one turn.
double runBurst(QApplication& app, CScreenDeviceManager* pRegistry, int nTerminals)
{
    for (int i = 0; i < nTerminals; ++i)
        QMetaObject::invokeMethod(
            &app, [pRegistry, i] { applyOnline(pRegistry, i); }, Qt::QueuedConnection);
    QElapsedTimer timer;
    timer.start();
    while (!pRegistry->findDeviceByDevHandle(nTerminals - 1))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents(); // the grouped database write and the notices
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int nTerminals = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    QTemporaryDir folder;
    CDatacourt::setProgramFolder(folder.path());
    if (!CDatabaseCreator::createMissing(folder.path() + QStringLiteral("/db"))) {
        std::fprintf(stderr, "cannot create the databases\n");
        return 1;
    }
    CScreenDeviceManager* pRegistry = Keel::CSingleton<CScreenDeviceManager>::Instance();
    if (!pRegistry->initManager()) {
        std::fprintf(stderr, "cannot start the registry\n");
        return 1;
    }

    ScreenDeviceManageModel model(pRegistry);
    Loomkit::CMutilColumnFilterProxyModel filter;
    filter.setSourceModel(&model);
    CModelNoAutoSet numbers(&model, DeviceManageRole::RowNumber);
    CMultiPageTableView view;
    view.SetModel(&filter);
    view.resize(1000, 700);
    view.show();
    int nListNotices = 0;
    int nChangeNotices = 0;
    double dPageMs = 0;
    QObject::connect(&model, &CBaseDeviceManageModel::signalDeviceManagerOutEvent, &view,
                     [&](const DeviceManagerEvent& event) {
                         if (event.getEventKind() == DeviceManagerEvent::DeviceChanged) {
                             ++nChangeNotices;
                             return;
                         }
                         // What the device page does on a list notice.
                         QElapsedTimer page;
                         page.start();
                         ++nListNotices;
                         numbers.UpdateNo(0);
                         view.DoPaging();
                         dPageMs += page.nsecsElapsed() / 1e6;
                     });

    const double dFirst = runBurst(app, pRegistry, nTerminals);
    std::printf("%d new terminals registering: %.1f ms on the GUI thread (page update %.1f ms), "
                "%d list notices, %d change notices, %d rows\n",
                nTerminals, dFirst, dPageMs, nListNotices, nChangeNotices, model.rowCount());

    std::vector<std::shared_ptr<CBaseDevice>> devices;
    pRegistry->getAllDevices(devices, DeviceCategory::ScreenDevice);
    for (const auto& pDevice : devices)
        pDevice->logout();
    QCoreApplication::processEvents();
    nListNotices = 0;
    nChangeNotices = 0;
    const double dSecond = runBurst(app, pRegistry, nTerminals);
    std::printf("%d known terminals registering again: %.1f ms on the GUI thread, "
                "%d list notices, %d change notices\n",
                nTerminals, dSecond, nListNotices, nChangeNotices);
    pRegistry->unInitManager();
    return 0;
}
