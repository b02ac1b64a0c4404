#include "ReleaseTaskModel.h"

#include "logical/ReleaseTask/CReleaseTaskHandle.h"
#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "logical/ReleaseTask/ReleaseStatus.h"
#include "ReleaseTaskRoles.h"

#include <Loomkit/CStandardItem.h>
#include <Loomkit/LoomkitText.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QStandardItemModel>

namespace Dispatchly {

namespace {

const char* const kDetailPixmap = ":/VLM/Images/Common/detail.png";
const char* const kCancelPixmap = ":/VLM/Images/Common/cancelRelease.png";
const char* const kCancelDisabledPixmap = ":/VLM/Images/Common/cancelRelease_dis.png";

QString qstr(const std::string& strText)
{
    return Loomkit::ConvertToUnicode(strText);
}

} // namespace

QString ReleaseTaskModel::statusText(int nReleaseStatus)
{
    switch (nReleaseStatus) {
    case NotRelease: return QCoreApplication::translate("QObject", "Not Release");
    case Success: return QCoreApplication::translate("QObject", "Published(published successfully)");
    case Failed: return QCoreApplication::translate("QObject", "Published(failed)");
    case Canceled: return QCoreApplication::translate("QObject", "Release Canceled");
    case Releasing: return QCoreApplication::translate("QObject", "Releasing");
    default: return QString();
    }
}

QString ReleaseTaskModel::typeText(int nReleaseType)
{
    switch (nReleaseType) {
    case Schedule: return QCoreApplication::translate("QObject", "Schedule Release");
    case Program: return QCoreApplication::translate("QObject", "Program Release");
    case InsertProgram: return QCoreApplication::translate("QObject", "Insert Program Play");
    case InsertText: return QCoreApplication::translate("QObject", "Insert Text Play");
    default: return QString();
    }
}

ReleaseTaskModel::ReleaseTaskModel(int nTaskId, CReleaseTaskManager* pManager, Loomkit::CCombination_Model* pParent)
    : Loomkit::CCombination_Model(pParent), m_nTaskId(nTaskId), m_pManager(pManager)
{
    qRegisterMetaType<ReleaseTaskEvent>("ReleaseTaskEvent");
    SetColumnCount(1);
    m_pHandle = m_pManager != nullptr ? m_pManager->getTaskHandle(nTaskId) : nullptr;
    if (m_pHandle == nullptr)
        return;
    m_pHandle->registerObserver(this);

    const int nState = m_pHandle->getReleaseStatus();
    m_pItem = new Loomkit::CStandardItem(qstr(m_pHandle->getTaskName()));
    m_pItem->setData(1, RowNumberRole);
    m_pItem->setData(static_cast<unsigned>(nTaskId), TaskIdRole);
    m_pItem->setData(qstr(m_pHandle->getTaskName()), TaskNameRole);
    m_pItem->setData(typeText(m_pHandle->getReleaseType()), TypeTextRole);
    m_pItem->setData(m_pHandle->getReleaseType(), TypeRole);
    m_pItem->setData(QString(), CheckTextRole);
    m_pItem->setData(QPixmap(kDetailPixmap), DetailPixmapRole);
    m_pItem->setData(QPixmap(nState == Releasing ? kCancelPixmap : kCancelDisabledPixmap), CancelPixmapRole);
    m_pItem->setData(shownStatusText(), StatusTextRole);
    m_pItem->setData(shownReleaseTime(), ReleaseTimeRole);
    m_pItem->setData(tr("Release Detail"), DetailTextRole);
    m_pItem->setData(tr("Cancel"), CancelTextRole);
    m_pItem->setEditable(false);
    m_pItem->setCheckable(true);
    GetRootModel()->appendRow(m_pItem);

    connect(this, &ReleaseTaskModel::signalReleaseTaskEvent, this, &ReleaseTaskModel::onReleaseTaskEvent);
}

ReleaseTaskModel::~ReleaseTaskModel()
{
    if (m_pHandle == nullptr)
        return;
    m_pHandle->unregisterObserver(this);
    m_pManager->releaseTaskHandle(m_pHandle);
}

void ReleaseTaskModel::onReleaseTaskChanged(const Param& param)
{
    emit signalReleaseTaskEvent(ReleaseTaskEvent(param));
}

void ReleaseTaskModel::onReleaseTaskEvent(const ReleaseTaskEvent&)
{
    if (m_pHandle == nullptr || m_pItem == nullptr)
        return;
    // The task's own state decides, not the notice's: a terminal's notice
    // (one failed, say) comes while its task may still be releasing, and
    // notices reach the list after the task has moved on.
    const int nState = m_pHandle->getReleaseStatus();
    if (nState == NotRelease) { // keeps the text and time it had
        m_pItem->setData(QPixmap(kCancelDisabledPixmap), CancelPixmapRole);
        return;
    }
    m_pItem->setData(shownStatusText(), StatusTextRole);
    m_pItem->setData(QPixmap(nState == Releasing ? kCancelPixmap : kCancelDisabledPixmap), CancelPixmapRole);
    m_pItem->setData(shownReleaseTime(), ReleaseTimeRole);
}

QString ReleaseTaskModel::shownStatusText() const
{
    // A task the client's end cut short was not canceled by the operator:
    // its row says so, as its terminals do in Task Details ("publishing
    // canceled. The client ended during the release."), in the list's short
    // form, which its column shows whole.
    const int nState = m_pHandle->getReleaseStatus();
    if (nState == Canceled && m_pHandle->wasCutShortByTheClient())
        return QCoreApplication::translate("QObject", "Canceled(client ended)");
    return statusText(nState);
}

QString ReleaseTaskModel::shownReleaseTime() const
{
    // A releasing task has no release time yet; every other task shows the one stored with it, also
    // one loaded at start and one that was canceled.
    return m_pHandle->getReleaseStatus() == Releasing ? QString() : qstr(m_pHandle->getReleaseTime());
}

} // namespace Dispatchly
