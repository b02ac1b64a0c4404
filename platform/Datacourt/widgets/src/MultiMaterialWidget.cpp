/*
 * Shows the stored materials, templates and channels as a tree to drag from, with a filter by kind
 * and an import button. The filter, the orientation setter, an import and the store's change
 * signals all end in clearContent, which reloads the model for the current filter and orientation.
 * The static drag helpers put a process-wide value on outgoing drags and check for it on incoming
 * ones, so a drop target can tell this process's lists from others.
 */
#include "Datacourt/MultiMaterialWidget.h"

#include "Datacourt/ChooserFolder.h"

#include "Datacourt/CErrorInfoMgr.h"
#include "Datacourt/CMaterialStoreEvents.h"
#include "Datacourt/CProgramResourceManager.h"
#include "Datacourt/MaterialType.h"
#include "MaterialNameDelegate.h"
#include "MultiMaterialModel.h"

#include <Keel/CSingleton.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CVerScrollBar.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/LoomkitFileDialog.h>
#include <Loomkit/LoomkitWindow.h>

#include <MaterialVocabulary.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace Datacourt {

namespace {

const char* const kStampFormat = "application/x-vlm-material-list";

// A value only this process knows: drags that carry it come from our own list.
const QByteArray& processStamp()
{
    // Drawn once, at the first use, and kept until the process ends; in practice a second running
    // instance has a different value.
    static const QByteArray stamp = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    return stamp;
}

struct KindRow
{
    const char* szName;
    int nKind;
};
// The order is that of the filter box, whose first entry is current at the start, so the list
// opens with all materials. The context in the macros has to be the full class name, because the
// constructor looks the names up with the class's tr.
const KindRow kKinds[] = {
    {QT_TRANSLATE_NOOP("Datacourt::MultiMaterialWidget", "All materials"), -1},
    {QT_TRANSLATE_NOOP("Datacourt::MultiMaterialWidget", "Pictures"), MaterialType::Picture},
    {QT_TRANSLATE_NOOP("Datacourt::MultiMaterialWidget", "Videos"), MaterialType::Video},
    {QT_TRANSLATE_NOOP("Datacourt::MultiMaterialWidget", "Audio"), MaterialType::Audio},
    {QT_TRANSLATE_NOOP("Datacourt::MultiMaterialWidget", "Texts"), MaterialType::Document},
    {QT_TRANSLATE_NOOP("Datacourt::MultiMaterialWidget", "PDF"), MaterialType::Pdf},
    {QT_TRANSLATE_NOOP("Datacourt::MultiMaterialWidget", "Web pages"), MaterialType::Web},
    {QT_TRANSLATE_NOOP("Datacourt::MultiMaterialWidget", "Apps"), MaterialType::App},
};

QString importFilter()
{
    QStringList patterns;
    for (const auto* pList : {&MaterialVocabulary::PICTURE_EXTENSION_LIST, &MaterialVocabulary::AUDIO_EXTENSION_LIST,
                              &MaterialVocabulary::VIDEO_EXTENSION_LIST, &MaterialVocabulary::DOCUMENT_EXTENSION_LIST,
                              &MaterialVocabulary::PDF_EXTENSION_LIST, &MaterialVocabulary::WEB_EXTENSION_LIST,
                              &MaterialVocabulary::APP_EXTENSION_LIST})
        for (const std::string& strSuffix : *pList)
            patterns << "*." + QString::fromStdString(strSuffix);
    return MultiMaterialWidget::tr("Materials (%1)").arg(patterns.join(' '));
}

} // namespace

MultiMaterialWidget::MultiMaterialWidget(QWidget* pParent)
    : QWidget(pParent), m_pKindFilter(new Loomkit::CComboBox(this)),
      m_pImportButton(new Loomkit::CSecondaryButton(this)), m_pTreeView(new QTreeView(this)),
      m_pModel(new MultiMaterialModel(this)), m_pReloadTimer(new QTimer(this))
{
    setObjectName("MultiMaterialWidget");
    // Filled before currentIndexChanged is connected, so adding the first entry does not set off a
    // reload.
    for (const KindRow& row : kKinds)
        m_pKindFilter->addItem(tr(row.szName), row.nKind);
    m_pImportButton->setText(tr("Import"));

    m_pTreeView->setModel(m_pModel);
    m_pTreeView->setHeaderHidden(true);
    m_pTreeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTreeView->setDragEnabled(true);
    m_pTreeView->setDragDropMode(QAbstractItemView::DragOnly);
    m_pTreeView->setDefaultDropAction(Qt::CopyAction);
    m_pTreeView->setIconSize(QSize(64, 36));
    m_pTreeView->setVerticalScrollBar(new Loomkit::CVerScrollBar(m_pTreeView));
    m_pTreeView->setTextElideMode(Qt::ElideMiddle);
    // A view does not take ownership of its delegate, so the tree is made its parent to have it
    // deleted.
    m_pTreeView->setItemDelegate(new MaterialNameDelegate(m_pTreeView));

    auto* pTopRow = new QHBoxLayout;
    pTopRow->setContentsMargins(0, 0, 0, 0);
    pTopRow->addWidget(m_pKindFilter, 1);
    pTopRow->addWidget(m_pImportButton);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(8, 8, 8, 8);
    pLayout->addLayout(pTopRow);
    pLayout->addWidget(m_pTreeView, 1);

    // Changes of the store (an import, a text typed into a text window) come
    // from any thread and often in bursts: one reload after them.
    m_pReloadTimer->setSingleShot(true);
    // A zero interval fires once control is back in the event loop. Starting a waiting timer again
    // only restarts it, so fifty signals in a row still give one timeout.
    m_pReloadTimer->setInterval(0);
    connect(m_pReloadTimer, &QTimer::timeout, this, &MultiMaterialWidget::clearContent);
    // The timer is the receiver, so a signal emitted in another thread is queued to the timer's
    // thread; a QTimer must not be started from a foreign one.
    connect(CMaterialStoreEvents::Instance(), &CMaterialStoreEvents::signalMaterialsChanged, m_pReloadTimer,
            QOverload<>::of(&QTimer::start));
    connect(m_pImportButton, &QPushButton::clicked, this, &MultiMaterialWidget::onImportClicked);
    connect(m_pKindFilter, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MultiMaterialWidget::onKindFilterChanged);
    clearContent();
}

MultiMaterialWidget::~MultiMaterialWidget() = default;

void MultiMaterialWidget::clearContent()
{
    // This reload covers the changes a waiting timer stands for, so that second reload is dropped.
    m_pReloadTimer->stop();
    m_pModel->reload(m_pKindFilter->currentData().toInt(), isTemplateHorizon());
    // The reload replaced every row, and new rows start collapsed.
    m_pTreeView->expandAll();
}

void MultiMaterialWidget::setTemplateHorizon(bool bLandscape)
{
    m_bLandscape = bLandscape;
    clearContent();
}

void MultiMaterialWidget::onKindFilterChanged()
{
    clearContent();
}

QList<int> MultiMaterialWidget::importFiles(const QStringList& listPaths)
{
    QList<int> listIds;
    QStringList listErrors;
    auto* pStore = Keel::CSingleton<CProgramResourceManager>::Instance();
    // The store's error text is kept per thread: read it inside the job.
    Loomkit::CUiSingleton<Loomkit::CWaitWatcher>::Instance()->RunJob(this, [&]() {
        for (const QString& strPath : listPaths) {
            // Ids from 0 up mean success. A refused file does not stop the others: three paths
            // with the second refused give two ids, in the order of the paths, and one message.
            const int nId = pStore->addStaticMaterial(strPath, false);
            if (nId >= 0)
                listIds.append(nId);
            else
                listErrors.append(tr("Add material %1 failed.").arg(QFileInfo(strPath).fileName()) + " " +
                                  CErrorInfoMgr::Instance()->GetErrorInfo());
        }
    });
    // The store has logged each refusal.
    for (const QString& strError : listErrors)
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strError, Loomkit::GetIndependentWindow(this),
                                                                     false, false, false, false);
    // Reloads directly instead of waiting for the timer, so the new rows that match the filter are
    // in the tree before the ids are returned.
    clearContent();
    return listIds;
}

void MultiMaterialWidget::onImportClicked()
{
    const QStringList listChosen = Loomkit::GetOpenFileNames(this, tr("Import"), importFolder(), importFilter());
    // A cancelled dialog gives an empty list; returning here keeps the remembered folder and makes
    // front() below valid.
    if (listChosen.isEmpty())
        return;
    RememberChosenFile(listChosen.front());
    importFiles(listChosen);
}

QString MultiMaterialWidget::importFolder()
{
    return ChooserStartFolder();
}

QString MultiMaterialWidget::dragFormat()
{
    // Qt's default item-model format. QAbstractItemModel::mimeData writes under the first entry of
    // mimeTypes, which is this name, so the drag data and the check in isOwnDrag agree.
    return QStringLiteral("application/x-qabstractitemmodeldatalist");
}

void MultiMaterialWidget::stampOwnDrag(QMimeData* pMimeData)
{
    if (pMimeData)
        pMimeData->setData(kStampFormat, processStamp());
}

bool MultiMaterialWidget::isOwnDrag(const QMimeData* pMimeData)
{
    // A missing stamp reads as an empty array, which cannot equal processStamp, since a number in
    // text has at least one digit.
    return pMimeData && pMimeData->hasFormat(dragFormat()) && pMimeData->data(kStampFormat) == processStamp();
}

} // namespace Datacourt
