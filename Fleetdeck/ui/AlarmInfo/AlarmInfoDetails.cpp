/*
 * Shows the alarm states of one terminal and keeps them current while the panel is visible.
 * setDeviceId, refreshStatus and the timer all lead to startRead, which fetches the status on a
 * worker thread; the watcher then calls onReadFinished on the GUI thread, which fills the table's
 * model. m_bReading allows one read at a time, and requests that arrive meanwhile are folded into
 * one follow-up. Members are touched on the GUI thread only, since the worker gets a copy of the
 * id and returns its result by value.
 */
#include "ui/AlarmInfo/AlarmInfoDetails.h"

#include "ui/DevicePanelChrome.h"

#include <Datacourt/AlarmInfoManageModel.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CTableViewWithStatus.h>
#include <Datacourt/TerminalParamInterface.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CPushButton.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace Fleetdeck {

AlarmInfoDetails::AlarmInfoDetails(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : Datacourt::CAnimationBaseFrame(pShade, pParent), m_pTimerStatus(std::make_shared<QTimer>())
{
    // Comes before the connections because it creates the two close buttons.
    setupUi();
    connect(m_pCloseButton, &QAbstractButton::clicked, this, &AlarmInfoDetails::onHideFrame);
    connect(m_pCloseBottom, &QAbstractButton::clicked, this, &AlarmInfoDetails::onHideFrame);
    connect(&m_watcher, &QFutureWatcher<SRead>::finished, this, &AlarmInfoDetails::onReadFinished);
    connect(m_pTimerStatus.get(), &QTimer::timeout, this, &AlarmInfoDetails::onGetStatus);
}

AlarmInfoDetails::~AlarmInfoDetails()
{
    m_pTimerStatus->stop();
    // A read still running finishes before the panel and its model go.
    m_watcher.waitForFinished();
}

void AlarmInfoDetails::setupUi()
{
    setObjectName(QStringLiteral("AlarmInfoDetails"));
    setWindowTitle(tr("ViewTerminalDetails"));
    resize(641, 821);
    applyDevicePanelStyle(this);
    auto* pOuter = new QGridLayout(this);
    pOuter->setObjectName(QStringLiteral("gridLayout"));
    pOuter->setSpacing(6);
    pOuter->setContentsMargins(11, 11, 11, 11);
    auto* pWidget = new QWidget(this);
    pWidget->setObjectName(QStringLiteral("widget"));
    pOuter->addWidget(pWidget, 0, 0);
    auto* pInner = new QGridLayout(pWidget);
    pInner->setObjectName(QStringLiteral("gridLayout_2"));
    pInner->setSpacing(6);
    pInner->setContentsMargins(11, 11, 11, 11);
    auto* pColumn = new QVBoxLayout;
    pColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    pColumn->setSpacing(6);
    pInner->addLayout(pColumn, 0, 0);

    auto* pTitleRow = makeDevicePanelTitleRow(pWidget, tr("View Deivce Alarm Details"), m_pTitle, m_pCloseButton);
    auto* pTop = new QVBoxLayout;
    pTop->setObjectName(QStringLiteral("verticalLayout"));
    pTop->addLayout(pTitleRow);
    pColumn->addLayout(pTop);

    auto* pBody = new QVBoxLayout;
    pBody->setObjectName(QStringLiteral("verticalLayout_2"));
    pBody->setSpacing(30);
    pBody->setContentsMargins(0, 20, 0, 20);
    m_pTable = new Datacourt::CTableViewWithStatus(pWidget);
    m_pTable->setObjectName(QStringLiteral("tableWidget"));
    m_pAlarmModel = new Datacourt::AlarmInfoManageModel(this);
    m_pTable->setModel(m_pAlarmModel);
    m_pTable->SetColumnWidthPercent(0, 20);
    m_pTable->SetColumnWidthPercent(1, 70);
    // At the panel's width 20 % cuts "Alarm State": a column never gets
    // narrower than its header text needs (the last column takes the rest).
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    // resizeSection emits sectionResized again from inside this handler. That ends after one
    // round: if a section is set to 120 and its header needs 130, it is widened to 130, and the
    // second call finds 130 not less than 130.
    connect(pHeader, &QHeaderView::sectionResized, this, [pHeader](int nSection, int, int nSize) {
        const int nLeast = pHeader->sectionSizeHint(nSection);
        if (nSize < nLeast)
            pHeader->resizeSection(nSection, nLeast);
    });
    pBody->addWidget(m_pTable, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->setObjectName(QStringLiteral("horizontalLayout"));
    pButtons->setSpacing(6);
    pButtons->addStretch(1);
    m_pCloseBottom = new Loomkit::CPushButton(pWidget);
    m_pCloseBottom->setObjectName(QStringLiteral("pushButtonClose"));
    m_pCloseBottom->setText(tr("Close"));
    m_pCloseBottom->setFixedSize(96, 32);
    m_pCloseBottom->hide();
    pButtons->addWidget(m_pCloseBottom);
    pBody->addLayout(pButtons);
    pColumn->addLayout(pBody, 1);
}

void AlarmInfoDetails::setDeviceId(const int& idDevice)
{
    // Stored before the read starts, because startRead copies it. If a read for terminal 5 is
    // running when 8 is set, the result for 5 no longer matches and is dropped, and the follow-up
    // reads 8.
    m_idDevice = idDevice;
    refreshStatus();
}

void AlarmInfoDetails::refreshStatus()
{
    // An explicit request: a failure is reported by a toast, and the request is remembered if a
    // read is already running.
    startRead(true);
}

void AlarmInfoDetails::onGetStatus()
{
    // A timer tick reads silently, so an unreachable terminal does not raise a toast every period;
    // a tick during a running read is skipped.
    startRead(false);
}

bool AlarmInfoDetails::isReading() const
{
    return m_bReading;
}

void AlarmInfoDetails::startRead(bool bToast)
{
    if (m_bReading) {
        // A timed read is not doubled; a read for a new terminal follows the running one.
        if (bToast) {
            // A flag and not a queue: three requests during one read cause a single follow-up,
            // which uses the id that is current when it starts.
            m_bPending = true;
            m_bPendingToast = true;
        }
        return;
    }
    // Belongs to the read being started. A request made during a silent read does not change it;
    // the toast wish travels with the follow-up through m_bPendingToast.
    m_bToastRunning = bToast;
    m_bReading = true;
    // Copied here so that the worker does not read m_idDevice while the GUI thread may be changing
    // it.
    const int idDevice = m_idDevice;
    m_watcher.setFuture(QtConcurrent::run([idDevice] {
        SRead read;
        read.idDevice = idDevice;
        // The terminal is looked up anew for each read, so one removed from the registry in the
        // meantime is reported through bFound.
        const auto pDevice = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(idDevice);
        read.bFound = pDevice != nullptr;
        if (pDevice)
            read.bRead =
                Datacourt::TerminalParamInterface::ucmsGetTerminalStatusXml(read.info, pDevice->getLoginHandle());
        return read;
    }));
}

void AlarmInfoDetails::onReadFinished()
{
    const SRead read = m_watcher.result();
    // Has to be cleared before the follow-up below, otherwise startRead would only mark the
    // request as pending again.
    m_bReading = false;
    // A terminal no longer in the registry leaves the table as it is; a read
    // for a terminal no longer shown is dropped.
    if (read.bFound && read.idDevice == m_idDevice) {
        // Failure affects only the toast; the table is updated in either case with the list that
        // the read returned.
        if (!read.bRead && m_bToastRunning)
            Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("Get Terminal Status failed."), this);
        m_pAlarmModel->updateList(read.info.listArmingState);
    }
    // Runs even when the result above was dropped, since a change of terminal is just what leaves
    // a request pending.
    if (m_bPending) {
        m_bPending = false;
        // The toast flag is passed by value and may be reset afterwards; resetting it first would
        // silence the follow-up.
        startRead(m_bPendingToast);
        m_bPendingToast = false;
    }
}

void AlarmInfoDetails::showEvent(QShowEvent* pEvent)
{
    // The timer's first tick comes one full period after the panel is shown, so the first content
    // comes from setDeviceId or refreshStatus.
    Datacourt::CAnimationBaseFrame::showEvent(pEvent);
    if (m_pTimerStatus->isActive())
        m_pTimerStatus->stop();
    m_pTimerStatus->setInterval(kStatusPeriodMs);
    m_pTimerStatus->start();
}

void AlarmInfoDetails::hideEvent(QHideEvent* pEvent)
{
    // Stops new timed reads only. A read already running still completes and updates the model,
    // and a pending follow-up still starts while the panel is hidden.
    if (m_pTimerStatus->isActive())
        m_pTimerStatus->stop();
    Datacourt::CAnimationBaseFrame::hideEvent(pEvent);
}

} // namespace Fleetdeck
