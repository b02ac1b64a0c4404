/*
 * Shows the rows of a proxy model as pages of thumbnail tiles, with a Select All box above and a
 * page bar below. Paging goes through showPage, which limits the page number, works out the page's
 * tiles and rebuilds the scene if they changed or a rebuild is forced. signalPageChanged then
 * updates the bar and asks for screenshots, which come back through the screenshot service's
 * signals. The model holds the ticks: showTicks copies them to the tiles, and onItemSelectChanged
 * writes the operator's choice back. Until setModel has been called, showPage only clears the
 * scene.
 */
#include "CMultiPageThumbnailFrame.h"

#include "CThumbnailItem.h"
#include "CThumbnailScene.h"
#include "CThumbnailView.h"
#include "ui/ScreenShot/CScreenShotObject.h"

#include <Keel/CLog.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CIntValidator.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/LoomkitText.h>
#include <Loomkit/LoomkitWindow.h>

#include <QAbstractProxyModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QSpacerItem>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace Fleetdeck {

namespace {

constexpr int kColumns = 4;
// Both roles are read from the source model, and the id also through the proxy, so the proxy has
// to pass it on unchanged.
constexpr int kRoleDeviceId = Qt::UserRole + 2;
constexpr int kRoleName = Qt::UserRole + 3;

// Gives null for an id that is not registered, so callers check the result before using it.
std::shared_ptr<Datacourt::CScreenDevice> findTerminal(int idDevice)
{
    return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(idDevice);
}

// szPicture is the base name of two pictures: "HomePage" gives HomePage.png for the normal state
// and HomePageDisabled.png for the disabled one. The single arg() fills both places marked %1.
Loomkit::CIconToolButton* pageButton(const char* szName, const char* szPicture, const QString& strTip, QWidget* pParent)
{
    auto* pButton = new Loomkit::CIconToolButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setFixedSize(24, 24);
    pButton->setToolTip(strTip);
    const QString strBase = QStringLiteral(":/Velmo/ToolKit/Images/Loomkit/Dialog/") + QLatin1String(szPicture);
    pButton->setStyleSheet(QStringLiteral("QToolButton{border:none;image:url(%1.png);}"
                                          "QToolButton:disabled{border:none;image:url(%1Disabled.png);}")
                               .arg(strBase));
    return pButton;
}

} // namespace

// Plain pointers only: the widgets belong to their Qt parents and outlive this struct, which goes
// with the members of the frame.
struct CMultiPageThumbnailFrame::SForm
{
    Loomkit::CCheckBox* checkBoxSelectAll = nullptr;
    QFrame* m_ptrMultiPageFrame = nullptr;
    QFrame* m_pFramePage = nullptr;
    QLabel* pSumLabel = nullptr;
    Loomkit::CComboBox* pPageCmbBox = nullptr;
    Loomkit::CIconToolButton* pHomePageBtn = nullptr;
    Loomkit::CIconToolButton* pPreviousBtn = nullptr;
    Loomkit::CIconToolButton* pNextBtn = nullptr;
    Loomkit::CIconToolButton* pLastPageBtn = nullptr;
    QLabel* labelGo = nullptr;
    Loomkit::CLineEdit* pPageEdit = nullptr;
    QLabel* pTotalPageLabel = nullptr;
};

CMultiPageThumbnailFrame::CMultiPageThumbnailFrame(QWidget* pParent) : QFrame(pParent), ui(std::make_unique<SForm>())
{
    setupUi();
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/Datacourt/MultiPageTableView.qss")));
    ui->pPageCmbBox->clear();
    ui->pPageCmbBox->setEditable(false);
    // The number is stored as item data as well as text, and onItemPerPageChanged reads the data.
    // showPage accepts just these three counts, so a new entry has to be added there too.
    for (int iCount : {12, 24, 48})
        ui->pPageCmbBox->addItem(QString::number(iCount), iCount);

    m_pScene = new CThumbnailScene;
    m_pView = new CThumbnailView(m_pScene, ui->m_ptrMultiPageFrame);
    m_pView->setObjectName(QStringLiteral("thumbnailView"));
    auto* pGrid = new QGridLayout(ui->m_ptrMultiPageFrame);
    pGrid->setContentsMargins(0, 0, 0, 0);
    pGrid->addWidget(m_pView);
    // Connected last: adding the first entry above already made 12 the current one, and that
    // change must not reach onItemPerPageChanged during construction.
    connectAll();
}

// The members, and with them ui, are destroyed before the QWidget destructor deletes the child
// widgets. A selection change signalled by the scene in that gap would run onItemSelectChanged on
// a form that no longer exists.
CMultiPageThumbnailFrame::~CMultiPageThumbnailFrame()
{
    // The view deletes the scene after the form is gone.
    disconnect(m_pScene, nullptr, this, nullptr);
}

void CMultiPageThumbnailFrame::setupUi()
{
    setObjectName(QStringLiteral("CMultiPageThumbnailFrame"));
    resize(989, 389);
    auto* pMain = new QVBoxLayout(this);
    pMain->setObjectName(QStringLiteral("verticalLayout"));
    pMain->setContentsMargins(0, 0, 0, 0);
    pMain->setSpacing(6);

    auto* pTop = new QHBoxLayout;
    pTop->setObjectName(QStringLiteral("horizontalLayout"));
    // A margin of -1 leaves the right side at the style's default.
    pTop->setContentsMargins(16, 8, -1, 2);
    ui->checkBoxSelectAll = new Loomkit::CCheckBox(this);
    ui->checkBoxSelectAll->setObjectName(QStringLiteral("checkBoxSelectAll"));
    ui->checkBoxSelectAll->setMinimumWidth(120);
    ui->checkBoxSelectAll->setStyleSheet(
        QStringLiteral("   color:#CCCCCC;\n   font-family: \"Microsoft YaHei\";\n   font-size: 12px;"));
    ui->checkBoxSelectAll->setText(tr("Select All"));
    pTop->addWidget(ui->checkBoxSelectAll);
    pTop->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pMain->addLayout(pTop);

    ui->m_ptrMultiPageFrame = new QFrame(this);
    ui->m_ptrMultiPageFrame->setObjectName(QStringLiteral("m_ptrMultiPageFrame"));
    ui->m_ptrMultiPageFrame->setFrameShape(QFrame::StyledPanel);
    ui->m_ptrMultiPageFrame->setFrameShadow(QFrame::Raised);
    // The stretch gives the tile area all spare height, while the page bar keeps its fixed 48
    // pixels.
    pMain->addWidget(ui->m_ptrMultiPageFrame, 1);

    QFrame* pBar = ui->m_pFramePage = new QFrame(this);
    pBar->setObjectName(QStringLiteral("m_pFramePage"));
    pBar->setFixedHeight(48);
    pBar->setStyleSheet(QStringLiteral("background-color: rgb(54, 57, 62);"));
    auto* pBarGrid = new QGridLayout(pBar);
    pBarGrid->setObjectName(QStringLiteral("gridLayout_7"));
    pBarGrid->setContentsMargins(0, 0, 10, 0);
    pBarGrid->setHorizontalSpacing(0);

    auto* pSum = new QGridLayout;
    pSum->setObjectName(QStringLiteral("gridLayout_5"));
    pSum->setContentsMargins(16, 0, 0, 0);
    ui->pSumLabel = new QLabel(pBar);
    ui->pSumLabel->setObjectName(QStringLiteral("pSumLabel"));
    pSum->addWidget(ui->pSumLabel);
    pBarGrid->addLayout(pSum, 0, 0);

    auto* pCount = new QGridLayout;
    pCount->setObjectName(QStringLiteral("gridLayout_4"));
    pCount->setContentsMargins(8, 0, 0, 0);
    ui->pPageCmbBox = new Loomkit::CComboBox(pBar);
    ui->pPageCmbBox->setObjectName(QStringLiteral("pPageCmbBox"));
    ui->pPageCmbBox->setFixedWidth(80);
    ui->pPageCmbBox->setMinimumHeight(32);
    ui->pPageCmbBox->setStyleSheet(QStringLiteral("background-color: rgb(46, 49, 54);"));
    pCount->addWidget(ui->pPageCmbBox);
    pBarGrid->addLayout(pCount, 0, 1);
    pBarGrid->addItem(new QSpacerItem(142, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    // The empty column takes the spare width, which keeps the total and the page size on the left
    // and the paging controls on the right.
    pBarGrid->setColumnStretch(2, 1);

    auto* pButtons = new QGridLayout;
    pButtons->setObjectName(QStringLiteral("gridLayout_3"));
    pButtons->setHorizontalSpacing(16);
    ui->pHomePageBtn = pageButton("pHomePageBtn", "HomePage", tr("Home Page"), pBar);
    ui->pPreviousBtn = pageButton("pPreviousBtn", "PreviousPage", tr("Previous"), pBar);
    ui->pNextBtn = pageButton("pNextBtn", "NextPage", tr("Next"), pBar);
    ui->pLastPageBtn = pageButton("pLastPageBtn", "LastPage", tr("Last Page"), pBar);
    int iColumn = 0;
    for (QWidget* pButton : {ui->pHomePageBtn, ui->pPreviousBtn, ui->pNextBtn, ui->pLastPageBtn})
        pButtons->addWidget(pButton, 0, iColumn++);
    pBarGrid->addLayout(pButtons, 0, 3);
    pBarGrid->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 4);

    auto* pGo = new QGridLayout;
    pGo->setObjectName(QStringLiteral("gridLayout_2"));
    ui->labelGo = new QLabel(tr("Go"), pBar);
    ui->labelGo->setObjectName(QStringLiteral("labelGo"));
    ui->pPageEdit = new Loomkit::CLineEdit(pBar);
    ui->pPageEdit->setObjectName(QStringLiteral("pPageEdit"));
    ui->pPageEdit->setFixedSize(72, 32);
    ui->pPageEdit->setStyleSheet(QStringLiteral("background-color: rgb(46, 49, 54);"));
    ui->pTotalPageLabel = new QLabel(pBar);
    ui->pTotalPageLabel->setObjectName(QStringLiteral("pTotalPageLabel"));
    pGo->addWidget(ui->labelGo, 0, 0);
    pGo->addWidget(ui->pPageEdit, 0, 1);
    pGo->addWidget(ui->pTotalPageLabel, 0, 2);
    pBarGrid->addLayout(pGo, 0, 5);
    pMain->addWidget(pBar);
}

// Runs once, from the constructor; a second run would make each slot answer twice.
void CMultiPageThumbnailFrame::connectAll()
{
    connect(m_pScene, &CThumbnailScene::signalOptClicked, this, &CMultiPageThumbnailFrame::onMenuBtnOptDevice);
    connect(m_pScene, &CThumbnailScene::signalItemSelectChanged, this, &CMultiPageThumbnailFrame::onItemSelectChanged);
    connect(ui->pPageCmbBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CMultiPageThumbnailFrame::onItemPerPageChanged);
    connect(ui->pHomePageBtn, &QToolButton::clicked, this, &CMultiPageThumbnailFrame::onHomePageClicked);
    connect(ui->pPreviousBtn, &QToolButton::clicked, this, &CMultiPageThumbnailFrame::onPreviousBtnClicked);
    connect(ui->pNextBtn, &QToolButton::clicked, this, &CMultiPageThumbnailFrame::onNextBtnClicked);
    connect(ui->pLastPageBtn, &QToolButton::clicked, this, &CMultiPageThumbnailFrame::onLastPageBtnClicked);
    // The frame listens to its own signal. The connection is direct, so onCurrentPageChanged has
    // finished by the time the emit in showPage returns.
    connect(this, &CMultiPageThumbnailFrame::signalPageChanged, this, &CMultiPageThumbnailFrame::onCurrentPageChanged);
    // clicked comes from the operator and not from setChecked, so showTicks and
    // onItemSelectChanged can set the box without selecting or clearing the whole page.
    connect(ui->checkBoxSelectAll, &QCheckBox::clicked, this, &CMultiPageThumbnailFrame::onSelectAllChecked);
    // The service is one shared instance, so its answers may also concern screenshots that were
    // requested elsewhere.
    CScreenShotObject* pService = CScreenShotObject::Instance();
    connect(pService, &CScreenShotObject::signalDoScreenShotData, this, &CMultiPageThumbnailFrame::onScreenShotFinish);
    connect(pService, &CScreenShotObject::signalScreenShotFailed, this, &CMultiPageThumbnailFrame::onScreenShotFailed);
}

// A null model is ignored and the previous one stays. The page number is kept and only limited to
// the new row count. No signal of the model is connected here, so later changes in it need a call
// of refreshPage.
void CMultiPageThumbnailFrame::setModel(QAbstractProxyModel* pModel)
{
    if (!pModel)
        return;
    m_pModel = pModel;
    showPage(true);
}

// Rebuilds only if the page's terminals, places or names changed, and returns whether the tiles
// were replaced. When it returns false, the ticks have not been read from the model again;
// showTicks does that.
bool CMultiPageThumbnailFrame::refreshPage()
{
    return showPage(false);
}

// Brings the scene in line with the current page of the model. bRebuild forces new tiles and with
// them new screenshots, even if the page would look the same. Returns false only when the existing
// tiles were kept.
bool CMultiPageThumbnailFrame::showPage(bool bRebuild)
{
    // The check also keeps a count of 0 away from the divisions below. This way out emits no
    // signalPageChanged, so the page bar stays as it was.
    if ((m_iItemsPerPage != 12 && m_iItemsPerPage != 24 && m_iItemsPerPage != 48) || !m_pModel) {
        const QSignalBlocker blocker(m_pScene);
        m_pScene->clearItems();
        return true;
    }
    const int iRows = m_pModel->rowCount();
    const int iPagesBefore = m_iTotalPages;
    if (iRows > 0) {
        // Rounds up: 24 rows at 12 a page give 2 pages, 25 rows give 3.
        m_iTotalPages = iRows / m_iItemsPerPage + (iRows % m_iItemsPerPage ? 1 : 0);
        // Rows may have gone since the last call: on page 3 with 20 rows left at 12 a page, there
        // are 2 pages and page 2 is shown. Only the upper end is limited here.
        m_iCurrentPage = std::min(m_iCurrentPage, m_iTotalPages);
    } else {
        // An empty model still counts as one page, so the bar reads page 1 of 1 with its four
        // buttons disabled.
        m_iCurrentPage = m_iTotalPages = 1;
    }
    ui->pSumLabel->setText(tr("Total of %1").arg(iRows));
    // The validator's range depends on the page count alone, so it is replaced only when that
    // changes, or created if there is none yet.
    if (m_iTotalPages != iPagesBefore || !ui->pPageEdit->validator()) {
        // One validator at a time: the last one goes with its replacement.
        const QValidator* pOld = ui->pPageEdit->validator();
        ui->pPageEdit->setValidator(new Loomkit::CIntValidator(1, m_iTotalPages, this));
        // Deleted only after the edit has its replacement, so the edit never holds a validator
        // that is gone.
        delete pOld;
    }

    int iTiles = 0;
    // The last page takes what the full pages before it leave: 25 rows at 12 a page give 25 - 2 *
    // 12 = 1 tile on page 3. Earlier pages are full.
    if (iRows > 0)
        iTiles = m_iCurrentPage < m_iTotalPages ? m_iItemsPerPage : iRows - (m_iTotalPages - 1) * m_iItemsPerPage;
    const int iFirst = (m_iCurrentPage - 1) * m_iItemsPerPage;
    std::vector<SThumbnailItemInfo> page;
    for (int iRow = iFirst; iRow < iFirst + iTiles; ++iRow) {
        // Rows are counted in the proxy, so the page follows its sorting and filtering; id and
        // name are then read from the source row.
        const QModelIndex source = m_pModel->mapToSource(m_pModel->index(iRow, 0));
        if (source.isValid())
            page.push_back(pageItem(iRow, source));
    }
    if (!bRebuild && showsPage(page)) {
        // The same terminals in the same places: the tiles keep their
        // pictures and their selection, and no picture is asked for again.
        updatePageBar();
        return false;
    }
    {
        // Tiles that go take no tick with them.
        const QSignalBlocker blocker(m_pScene);
        m_pScene->clearItems();
        ui->pPageEdit->clear();
        // Rounds the grid rows up: 6 tiles in 4 columns need (6 + 3) / 4 = 2 rows. An empty page
        // leaves the grid size alone.
        if (iTiles > 0)
            m_pScene->setGridSize(kColumns, (iTiles + kColumns - 1) / kColumns);
        for (const SThumbnailItemInfo& info : page)
            m_pScene->addThumbnailItem(info);
    }
    // The ticks come before the signal, so whoever counts the selection on signalPageChanged finds
    // it already restored.
    showTicks();
    // Whoever counts what the page shows (the panel's reach line) counts anew.
    emit signalPageChanged();
    return true;
}

// Maps each terminal on the current page to its proxy row, so a lookup per tile needs no search
// through the page. Requires a model.
QHash<unsigned int, QModelIndex> CMultiPageThumbnailFrame::pageRowsByTerminal() const
{
    QHash<unsigned int, QModelIndex> rows;
    const int iFirst = (m_iCurrentPage - 1) * m_iItemsPerPage;
    // Walks from the page's last row back to its first, because insert replaces an earlier entry.
    // With 25 rows at 12 a page, page 3 covers just row 24; with no rows the start is -1 and the
    // loop does not run.
    for (int iRow = std::min(iFirst + m_iItemsPerPage, m_pModel->rowCount()) - 1; iRow >= iFirst; --iRow) {
        const QModelIndex index = m_pModel->index(iRow, 0);
        rows.insert(index.data(kRoleDeviceId).toUInt(), index); // the first row of a terminal wins
    }
    return rows;
}

// Reverses the position given by pageItem: on page 2 at 12 a page, position 3 is row 12 + 3 = 15.
// The result is an invalid index if the terminal is no longer on this page, so callers must check
// it.
QModelIndex CMultiPageThumbnailFrame::rowOfTile(const CThumbnailItem* pTile,
                                                const QHash<unsigned int, QModelIndex>& pageRows) const
{
    // The tile's place on the page names its row; a row that moved since is
    // found on the page by its terminal.
    const QModelIndex placed = m_pModel->index((m_iCurrentPage - 1) * m_iItemsPerPage + pTile->info().iPosition, 0);
    // The id is compared because the model may have been sorted or filtered since the tile was
    // made, leaving another terminal in that row.
    if (placed.isValid() && placed.data(kRoleDeviceId).toUInt() == pTile->info().idDevice)
        return placed;
    return pageRows.value(pTile->info().idDevice);
}

// Copies the ticks from the model to the tiles. The scene is silent meanwhile; otherwise the first
// tile changed would send the half-updated selection back to the model through
// onItemSelectChanged.
void CMultiPageThumbnailFrame::showTicks()
{
    if (!m_pModel)
        return;
    {
        const QSignalBlocker blocker(m_pScene);
        const QHash<unsigned int, QModelIndex> pageRows = pageRowsByTerminal();
        for (CThumbnailItem* pTile : m_pScene->thumbnailItems()) {
            const QModelIndex row = rowOfTile(pTile, pageRows);
            // A tile whose row has left the page is deselected, and a partially checked row counts
            // as not selected.
            pTile->setSelected(row.isValid() && row.data(Qt::CheckStateRole).toInt() == Qt::Checked);
        }
    }
    const QList<CThumbnailItem*> tiles = m_pScene->thumbnailItems();
    // Set by hand, as the blocked scene reported nothing. An empty page leaves the box unticked.
    ui->checkBoxSelectAll->setChecked(!tiles.isEmpty() && m_pScene->isAllSelected());
}

// Compares tiles and rows pair by pair, so a mere change of order counts as a different page. The
// online state is left out: a terminal going on or off line does not by itself cause a rebuild,
// and updateDevice passes that change to the tile.
bool CMultiPageThumbnailFrame::showsPage(const std::vector<SThumbnailItemInfo>& page) const
{
    const QList<CThumbnailItem*> tiles = m_pScene->thumbnailItems();
    if (size_t(tiles.size()) != page.size())
        return false;
    for (size_t i = 0; i < page.size(); ++i) {
        const SThumbnailItemInfo& shown = tiles.at(int(i))->info();
        if (shown.idDevice != page[i].idDevice || shown.iPosition != page[i].iPosition ||
            shown.strName != page[i].strName)
            return false;
    }
    return true;
}

// iRow is the proxy row and source the matching source index. The position counts within the page:
// row 15 at 12 a page is position 3.
SThumbnailItemInfo CMultiPageThumbnailFrame::pageItem(int iRow, const QModelIndex& source) const
{
    SThumbnailItemInfo info;
    info.iPosition = iRow % m_iItemsPerPage;
    info.idDevice = source.data(kRoleDeviceId).toUInt();
    info.strName = Loomkit::ConvertFromUnicode(source.data(kRoleName).toString()).toStdString();
    const auto pDevice = findTerminal(int(info.idDevice));
    // A terminal missing from the registry is shown as offline.
    info.bOnline = pDevice && pDevice->isOnline();
    return info;
}

void CMultiPageThumbnailFrame::onCurrentPageChanged()
{
    updatePageBar();
    refreshScreenShots();
}

// Also called by showPage when the tiles stay, since the number of pages can change while this
// page does not. Disabling the first two buttons on page 1 is what keeps onPreviousBtnClicked from
// reaching page 0.
void CMultiPageThumbnailFrame::updatePageBar()
{
    ui->pHomePageBtn->setEnabled(m_iCurrentPage > 1);
    ui->pPreviousBtn->setEnabled(m_iCurrentPage > 1);
    ui->pNextBtn->setEnabled(m_iCurrentPage != m_iTotalPages);
    ui->pLastPageBtn->setEnabled(m_iCurrentPage != m_iTotalPages);
    ui->pPageEdit->setText(QStringLiteral("%1").arg(m_iCurrentPage));
    ui->pTotalPageLabel->setText(tr("/%1Page").arg(m_iTotalPages));
}

// Asks for a picture of each online terminal on the page. It leaves m_idScreenShotDevice alone, so
// a time-out of these requests puts the error picture on the tile without a toast.
void CMultiPageThumbnailFrame::refreshScreenShots()
{
    std::vector<int> ids;
    m_pScene->getAllDeviceIds(ids);
    for (int idDevice : ids) {
        // The service takes the index only while it is free; the command goes
        // out on its sender threads, the GUI thread does not wait for a terminal.
        const int iIndex = Datacourt::CDatacourt::generateRandomIndex(CScreenShotObject::kIndexCount);
        const auto pDevice = findTerminal(idDevice);
        if (pDevice && pDevice->isOnline())
            CScreenShotObject::Instance()->requestScreenShot(idDevice, iIndex);
    }
}

void CMultiPageThumbnailFrame::onHomePageClicked()
{
    m_iCurrentPage = 1;
    showPage(true);
}

void CMultiPageThumbnailFrame::onPreviousBtnClicked()
{
    // Relies on the button being disabled on page 1, as showPage does not correct a number below
    // 1.
    --m_iCurrentPage;
    showPage(true);
}

void CMultiPageThumbnailFrame::onNextBtnClicked()
{
    // If rows went since the bar was last updated, the number may pass the end; showPage brings it
    // back to the last page.
    ++m_iCurrentPage;
    showPage(true);
}

void CMultiPageThumbnailFrame::onLastPageBtnClicked()
{
    // The page count is the one from the last showPage, which is also what the bar displays.
    m_iCurrentPage = m_iTotalPages;
    showPage(true);
}

// Keeps the page number where it still exists: with 40 rows, page 4 at 12 a page becomes page 1 at
// 48. An index without data gives a count of 0, for which showPage clears the scene.
void CMultiPageThumbnailFrame::onItemPerPageChanged(int iIndex)
{
    const int iCount = ui->pPageCmbBox->itemData(iIndex).toInt();
    if (iCount == m_iItemsPerPage)
        return;
    m_iItemsPerPage = iCount;
    showPage(true);
    m_pScene->relayout();
    // Sent after the new page is laid out, so listeners see the final tiles.
    emit signalPageItemChanged();
}

void CMultiPageThumbnailFrame::toast(const QString& strText)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, Loomkit::GetIndependentWindow(this));
}

// iItemID is the terminal's id. Details and editing are passed on as signals for others to handle;
// only the refresh is carried out here.
void CMultiPageThumbnailFrame::onMenuBtnOptDevice(OptMenu::Type enumType, int iItemID)
{
    switch (enumType) {
    case OptMenu::ShowDetail: emit signalViewDeviceDetail(iItemID); break;
    case OptMenu::Edit: emit signalModifyDevice(iItemID); break;
    case OptMenu::Refresh: {
        const auto pDevice = findTerminal(iItemID);
        if (!pDevice || !pDevice->isOnline()) {
            toast(tr("device is offline."));
            break;
        }
        if (CScreenShotObject::Instance()->sendScreenShotCommand(iItemID, -1)) {
            // Remembers whose picture the operator asked for, so that its time-out is reported
            // with a toast. There is room for one id: a second refresh replaces the first, whose
            // time-out then shows only on its tile.
            m_idScreenShotDevice = iItemID;
            toast(tr("Send device screen shot command success."));
        } else {
            toast(tr("Send device screen shot command failed.") + QStringLiteral(" ") +
                  Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo());
        }
        break;
    }
    default: break;
    }
}

void CMultiPageThumbnailFrame::onScreenShotFinish(int idDevice, const QString& qstrScreenShotPath)
{
    KEEL_LOG_DEBUG("onScreenShotFinish deviceid = %d", idDevice);
    // A file that cannot be read gives a null image, and the tile is then handed a null pixmap.
    m_pScene->setItemThumbnail(idDevice, QPixmap::fromImage(QImage(qstrScreenShotPath)));
    // The operator's request is answered, so a later time-out of the same terminal raises no
    // toast.
    if (idDevice == m_idScreenShotDevice)
        m_idScreenShotDevice = -1;
}

void CMultiPageThumbnailFrame::onScreenShotFailed(int idDevice)
{
    m_pScene->setItemThumbnail(idDevice, QPixmap(QStringLiteral(":/VLM/Images/DeviceManage/refreshError.png")));
    // Only a refresh chosen from the tile's menu is worth a toast; after a page change several
    // terminals could time out together.
    if (idDevice == m_idScreenShotDevice) {
        toast(tr("Screen shot timeout, please check network."));
        m_idScreenShotDevice = -1;
    }
}

// Replaces the selection on the page; an empty list just clears it, and keys without a tile here
// are passed over. The scene's signals are not blocked as they are in showTicks, so the changes it
// reports are written to the model as ticks.
void CMultiPageThumbnailFrame::selectDevices(const std::vector<DeviceKey>& keys)
{
    const QList<CThumbnailItem*> tiles = m_pScene->thumbnailItems();
    m_pScene->clearSelection();
    for (const DeviceKey& key : keys) {
        for (CThumbnailItem* pTile : tiles) {
            if (int(pTile->info().idDevice) == key.iDeviceId) {
                pTile->setSelected(true);
                break;
            }
        }
    }
}

// Covers the current page only, as the scene holds no other tiles. Ticks on other pages are found
// in the model.
void CMultiPageThumbnailFrame::getSelectedDevices(std::vector<int>& ids) const
{
    m_pScene->getSelectedDeviceIds(ids);
}

// Updates the tile from the registry without touching the model or the page. The position in info
// is not filled in, so only id, name and online state carry meaning here.
void CMultiPageThumbnailFrame::updateDevice(int idDevice)
{
    const auto pDevice = findTerminal(idDevice);
    if (!pDevice)
        return;
    SThumbnailItemInfo info;
    info.idDevice = unsigned(idDevice);
    info.strName = pDevice->getName();
    info.bOnline = pDevice->isOnline();
    m_pScene->updateItemInfo(info);
}

void CMultiPageThumbnailFrame::onSelectAllChecked()
{
    // Reaches the tiles of this page only; rows on other pages keep their ticks.
    m_pScene->setAllSelected(ui->checkBoxSelectAll->isChecked());
}

// Writes the selection of the tiles to the model. It first collects the wanted tick of each row
// and then sets them, since a setData may come back through showTicks and alter tiles that have
// not been read yet.
void CMultiPageThumbnailFrame::onItemSelectChanged()
{
    const QList<CThumbnailItem*> tiles = m_pScene->thumbnailItems();
    if (m_pModel) {
        // What the operator chose on this page, taken whole before the ticks
        // it writes come back to the tiles.
        std::vector<std::pair<QPersistentModelIndex, bool>> ticks;
        // The row lookup is built before any tick is written, while the proxy rows still match the
        // page. The indexes collected from it are persistent, so they follow their rows if a write
        // makes the proxy sort again.
        const QHash<unsigned int, QModelIndex> pageRows = pageRowsByTerminal();
        for (CThumbnailItem* pTile : tiles) {
            const QModelIndex row = rowOfTile(pTile, pageRows);
            if (row.isValid())
                ticks.emplace_back(row, pTile->isSelected());
        }
        for (const auto& tick : ticks) {
            const Qt::CheckState eState = tick.second ? Qt::Checked : Qt::Unchecked;
            // A row can drop out of the proxy because of an earlier write, hence the second
            // validity check. Rows that already have the right state are skipped, which spares
            // needless change signals and ends the round trip between tiles and model.
            if (tick.first.isValid() && tick.first.data(Qt::CheckStateRole).toInt() != eState)
                m_pModel->setData(tick.first, eState, Qt::CheckStateRole);
        }
    }
    ui->checkBoxSelectAll->setChecked(!tiles.isEmpty() && m_pScene->isAllSelected());
    // Comes last, so listeners find the ticks in the model and the Select All box up to date.
    emit signalItemSelectChanged();
}

} // namespace Fleetdeck
