/*
 * Builds the page's widgets in code and hands the work on playlists to the CPlaylistFrame inside
 * them. The add button's signal and a mouse release caught on its caption both end in
 * onAddPlayList(), which checks the limit before it adds. Reset and export pass straight through
 * to the playlist frame, so this class keeps no playlist state of its own. The form has to be
 * built before any other method runs, because they use the pointer that buildForm() sets.
 */
#include "ui/Broadcast/CBroadcastFrame.h"

#include "ui/Broadcast/CBroadcastInfoDlg.h"
#include "ui/Playlist/CPlaylist.h"
#include "ui/Playlist/CPlaylistFrame.h"
#include "model/CScheduleEditorConfig.h"

#include <Loomkit/CFile.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CScrollArea.h>
#include <Loomkit/CToolPushButton.h>

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace Timeweave {

// The configuration is held by reference, so an object passed in must outlive the frame; null
// selects the shared instance.
CBroadcastFrame::CBroadcastFrame(QWidget* pParent, CScheduleEditorConfig* pConfig)
    : QFrame(pParent), m_config(pConfig ? *pConfig : CScheduleEditorConfig::instance())
{
    buildForm();
    setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/ScheduleEditor/ScheduleEditor.qss")));
    // Must follow buildForm(), which creates the playlist frame that this call fills.
    resetPlaylists();
}

CBroadcastFrame::~CBroadcastFrame()
{
    // Runs while the child widgets still exist; QWidget's destructor deletes them only after this
    // body has finished.
    m_pFramePlaylist->clearPlaylists();
}

// Lays out a fixed-height bar with the add controls above a scroll area holding the playlists. Qt
// parent ownership frees the widgets, so nothing here is deleted by hand.
void CBroadcastFrame::buildForm()
{
    setObjectName(QStringLiteral("BroadcastFrame"));
    resize(944, 958);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* pLayout = new QGridLayout(this);
    pLayout->setObjectName(QStringLiteral("gridLayout_5"));
    pLayout->setSpacing(6);
    pLayout->setContentsMargins(11, 11, 11, 11);

    auto* pBar = new QFrame(this);
    pBar->setObjectName(QStringLiteral("frame_2"));
    pBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    pBar->setFixedHeight(70);
    pBar->setFrameShape(QFrame::StyledPanel);
    pBar->setFrameShadow(QFrame::Raised);
    auto* pBarLayout = new QGridLayout(pBar);
    pBarLayout->setObjectName(QStringLiteral("gridLayout_2"));
    pBarLayout->setSpacing(6);
    pBarLayout->setContentsMargins(0, 0, 0, 0);
    auto* pAddLayout = new QGridLayout();
    pAddLayout->setObjectName(QStringLiteral("gridLayout"));
    pAddLayout->setSpacing(6);
    auto* pTitle = new QLabel(tr("Broadcast list "), pBar);
    pTitle->setObjectName(QStringLiteral("label"));
    pTitle->setFixedHeight(30);
    auto* pAdd = new Loomkit::CToolPushButton(pBar);
    pAdd->setObjectName(QStringLiteral("m_pToolButtonAdd"));
    pAdd->setFixedHeight(30);
    pAdd->setIcon(QIcon(QStringLiteral(":/Images/ScheduleEditor/Button/Add.png")));
    pAdd->setIconSize(QSize(24, 24));
    pAdd->setText(QString());
    auto* pAddLabel = new QLabel(tr("New list "), pBar);
    pAddLabel->setObjectName(QStringLiteral("label_2"));
    pAddLabel->setFixedHeight(30);
    pAddLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are routed through eventFilter(), which
    // recognises the caption by the pointer stored next.
    pAddLabel->installEventFilter(this);
    m_pAddCaption = pAddLabel;
    pAddLayout->addWidget(pTitle, 0, 0, 1, 2);
    pAddLayout->addWidget(pAdd, 1, 0);
    pAddLayout->addWidget(pAddLabel, 1, 1);
    pBarLayout->addLayout(pAddLayout, 0, 0);
    // The expanding spacer takes the spare width and keeps the add controls at the left edge.
    pBarLayout->addItem(new QSpacerItem(605, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);

    auto* pScroll = new Loomkit::CScrollArea(this);
    pScroll->setObjectName(QStringLiteral("scrollArea"));
    pScroll->setWidgetResizable(true);
    // Created without a parent; the scroll area takes it over in setWidget() below, once its
    // layout is filled.
    auto* pContents = new QWidget();
    pContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    pContents->setGeometry(0, 0, 924, 862);
    pContents->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    pContents->setStyleSheet(QString());
    auto* pContentsLayout = new QGridLayout(pContents);
    pContentsLayout->setObjectName(QStringLiteral("gridLayout_3"));
    pContentsLayout->setSpacing(6);
    pContentsLayout->setContentsMargins(11, 11, 11, 11);
    auto* pListsFrame = new QFrame(pContents);
    pListsFrame->setObjectName(QStringLiteral("frame"));
    pListsFrame->setFrameShape(QFrame::StyledPanel);
    pListsFrame->setFrameShadow(QFrame::Raised);
    auto* pListsLayout = new QGridLayout(pListsFrame);
    pListsLayout->setObjectName(QStringLiteral("gridLayout_4"));
    pListsLayout->setSpacing(0);
    pListsLayout->setContentsMargins(0, 0, 0, 0);
    m_pFramePlaylist = new CPlaylistFrame(pListsFrame);
    m_pFramePlaylist->setObjectName(QStringLiteral("m_pFramePlaylist"));
    m_pFramePlaylist->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pFramePlaylist->setMinimumSize(0, 0);
    m_pFramePlaylist->setFrameShape(QFrame::StyledPanel);
    m_pFramePlaylist->setFrameShadow(QFrame::Raised);
    pListsLayout->addWidget(m_pFramePlaylist, 0, 0);
    pContentsLayout->addWidget(pListsFrame, 0, 0);
    // Row 1 absorbs the spare height, so a short set of playlists stays at the top instead of
    // being spread over the page.
    pContentsLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    pScroll->setWidget(pContents);

    pLayout->addWidget(pBar, 0, 0);
    pLayout->addWidget(pScroll, 1, 0);
    connect(pAdd, &QAbstractButton::clicked, this, &CBroadcastFrame::onAddPlayList);
}

bool CBroadcastFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A release of the left button over the caption, as a button clicks.
    if (pWatched == m_pAddCaption && pEvent->type() == QEvent::MouseButtonRelease) {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        // Qt keeps sending mouse events to the widget that was pressed, so the release can arrive
        // with the pointer already outside. The position is relative to the label, and checking it
        // against rect() lets the user cancel by dragging off.
        if (pMouse->button() == Qt::LeftButton && static_cast<QWidget*>(pWatched)->rect().contains(pMouse->pos())) {
            onAddPlayList();
            return true;
        }
    }
    // Everything not consumed above, including other buttons and releases outside the caption,
    // goes on to normal handling.
    return QFrame::eventFilter(pWatched, pEvent);
}

void CBroadcastFrame::resetPlaylists()
{
    // Clearing first makes the unlimited playlist the first one added.
    m_pFramePlaylist->clearPlaylists();
    m_pFramePlaylist->addPlaylist(CPlaylist::ModeUnlimited);
}

bool CBroadcastFrame::exportToSchedule(Datacourt::ScheduleXML::ScheduleInfo& info) const
{
    return m_pFramePlaylist->exportToSchedule(info);
}

void CBroadcastFrame::showRotationTips()
{
    // The load must come before the switch is read, or the test below could see a value that is
    // not the stored one.
    m_config.ensureLoaded();
    if (!m_config.needRotationPageInfo())
        return;
    // The dialog gets the same configuration object that was tested above, so the user's choice is
    // written where the next call looks for it. exec() blocks until the dialog closes, which is
    // why it can live on the stack.
    CBroadcastInfoDlg dialog(this, &m_config);
    dialog.exec();
}

void CBroadcastFrame::onAddPlayList()
{
    // With a count of 7 the test passes and an eighth playlist is added; with 8 nothing is added
    // and the notice appears.
    if (m_pFramePlaylist->playlistCount() < kMaxPlaylists) {
        m_pFramePlaylist->addPlaylist(CPlaylist::ModeLimited);
        return;
    }
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
        tr("The maximum number of supported playlists is %1.").arg(kMaxPlaylists), nullptr, false, false, false, false);
}

} // namespace Timeweave
