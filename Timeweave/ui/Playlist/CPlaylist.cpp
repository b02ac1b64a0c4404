/*
 * Builds the panel of one playlist: a header with fold button, title, mode, time range and delete
 * button, above the list of programs. The scene reports each change of its entry count, and the
 * list's height follows it. The mode decides whether range and delete button are shown, and the
 * range box's signal keeps the stored begin and end up to date. Program ids are read from the
 * scene on request, and a click on delete is only passed on as a signal.
 */
#include "ui/Playlist/CPlaylist.h"

#include "ui/Playlist/CPlayProgrameLisView.h"
#include "ui/Playlist/CPlayProgrameListScene.h"

#include <Loomkit/CComboBox.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CRangeDateTimeEdit.h>
#include <Loomkit/CToolPushButton.h>

#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <map>

namespace Timeweave {

namespace {

constexpr int kRangeSeconds = 60;

Loomkit::CToolPushButton* iconButton(QWidget* pParent, const char* szName, const char* szIcon)
{
    auto* pButton = new Loomkit::CToolPushButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setIcon(QIcon(QLatin1String(szIcon)));
    pButton->setIconSize(QSize(24, 24));
    pButton->setText(QString());
    return pButton;
}

// At least that size, wider when the texts need it (the mode's name and a
// whole begin and end date-time must not be clipped in any font).
void fitAtLeast(QWidget* pWidget, const QSize& size)
{
    // Fixed takes the size hint as the width, and the minimum then acts only as a floor under it;
    // the height is pinned.
    pWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pWidget->setMinimumSize(size);
    pWidget->setFixedHeight(size.height());
}

QLabel* headerLabel(QWidget* pParent, const char* szName)
{
    auto* pLabel = new QLabel(pParent);
    pLabel->setObjectName(QLatin1String(szName));
    return pLabel;
}

} // namespace

CPlaylist::CPlaylist(QWidget* pParent) : QFrame(pParent)
{
    // Must run first: the lines below use the widgets it creates.
    buildForm();
    m_pHeader->setStyleSheet(Loomkit::CFile::ReadAll(QStringLiteral(":/VLM/Qss/ScheduleEditor/ScheduleEditor.qss")));

    // The mode travels as item data, so transmissionMode and setTransmissionMode do not depend on
    // the item order or the translated texts.
    m_pComboBoxTransmissionMode->addItem(tr("limited timed broadcast"), int(ModeLimited));
    m_pComboBoxTransmissionMode->addItem(tr("Unlimited timed broadcast"), int(ModeUnlimited));
    // Locked for the user only; setTransmissionMode still switches it.
    m_pComboBoxTransmissionMode->setEnabled(false);

    const QDateTime dtNow = QDateTime::currentDateTime();
    m_pWidgetSelectTime->SetDateTimeRange(dtNow, dtNow.addSecs(kRangeSeconds));
    // Stored by hand, because the range box is not connected until the end of the constructor.
    m_dtBegin = dtNow;
    m_dtEnd = dtNow.addSecs(kRangeSeconds);

    // The playlist owns the scene, as the view does not take it over.
    m_pScene = new CPlayProgrameListScene(this);
    m_pFrameProgrameList->setScene(m_pScene);
    fitListHeight(0);
    // The width is handed over once here, so entries added before the first resize event have one.
    m_pScene->fitToRect(QRectF(0, 0, m_pFrameProgrameList->width(),
                               CPlayProgrameListScene::kMaxEntries * CPlayProgrameListScene::kRowHeight));
    connect(m_pScene, &CPlayProgrameListScene::signalEntryCountChanged, this, &CPlaylist::fitListHeight);

    connect(m_pToolButton, &QAbstractButton::clicked, this, &CPlaylist::onPopPlaylist);
    connect(m_pToolButtonDelete, &QAbstractButton::clicked, this, &CPlaylist::onDelateFrame);
    connect(m_pComboBoxTransmissionMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPlaylist::onChangeTransmissionMode);
    connect(m_pWidgetSelectTime, &Loomkit::CRangeDateTimeEdit::SignalDataTimeChanged, this,
            &CPlaylist::onDataTimeChanged);
}

void CPlaylist::buildForm()
{
    setObjectName(QStringLiteral("Playlist"));
    resize(777, 336);
    // As high as its header and list, never stretched.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(247);
    // Leaves 288 pixels beside the 48 of the header, which is 8 rows of 36.
    setMaximumHeight(336);
    auto* pLayout = new QGridLayout(this);
    pLayout->setObjectName(QStringLiteral("gridLayout_3"));
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);

    m_pHeader = new QFrame(this);
    m_pHeader->setObjectName(QStringLiteral("frame"));
    m_pHeader->setMinimumSize(247, 48);
    m_pHeader->setFixedHeight(48);
    m_pHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pHeader->setFrameShape(QFrame::StyledPanel);
    m_pHeader->setFrameShadow(QFrame::Raised);
    auto* pHeaderLayout = new QGridLayout(m_pHeader);
    pHeaderLayout->setObjectName(QStringLiteral("gridLayout"));
    pHeaderLayout->setSpacing(6);
    pHeaderLayout->setContentsMargins(0, 0, 0, 0);
    auto* pRow = new QGridLayout();
    pRow->setObjectName(QStringLiteral("gridLayout_2"));
    pRow->setSpacing(6);

    m_pToolButton = iconButton(m_pHeader, "m_pToolButton", ":/Images/ScheduleEditor/Button/disPlay.png");
    m_pToolButton->setFixedHeight(30);
    m_pLablePlayListName = headerLabel(m_pHeader, "m_pLablePlayListName");
    m_pLablePlayListName->setFixedHeight(30);
    m_pLablePlayListName->setText(tr("Playlist %1").arg(m_iNumber));
    m_pLabelTransmissionMode = headerLabel(m_pHeader, "m_pLabelTransmissionMode");
    m_pLabelTransmissionMode->setFixedHeight(30);
    m_pLabelTransmissionMode->setText(tr("Transmission mode"));
    m_pComboBoxTransmissionMode = new Loomkit::CComboBox(m_pHeader);
    m_pComboBoxTransmissionMode->setObjectName(QStringLiteral("m_pComboBoxTransmissionMode"));
    fitAtLeast(m_pComboBoxTransmissionMode, QSize(180, 32));
    m_pLabelSelectTime = headerLabel(m_pHeader, "m_pLabelSelectTime");
    m_pLabelSelectTime->setText(tr("Selection time"));
    m_pWidgetSelectTime = new Loomkit::CRangeDateTimeEdit(m_pHeader);
    m_pWidgetSelectTime->setObjectName(QStringLiteral("m_pWidgetSelectTime"));
    fitAtLeast(m_pWidgetSelectTime, QSize(240, 32));
    m_pToolButtonDelete = iconButton(m_pHeader, "m_pToolButtonDelete", ":/Images/ScheduleEditor/Button/Delete.png");
    m_pToolButtonDelete->setMinimumSize(24, 24);

    pRow->addWidget(m_pToolButton, 0, 0);
    pRow->addWidget(m_pLablePlayListName, 0, 1);
    pRow->addWidget(m_pLabelTransmissionMode, 0, 2);
    pRow->addWidget(m_pComboBoxTransmissionMode, 0, 3);
    pRow->addWidget(m_pLabelSelectTime, 0, 4);
    pRow->addWidget(m_pWidgetSelectTime, 0, 5);
    pRow->addWidget(m_pToolButtonDelete, 0, 6);
    pHeaderLayout->addLayout(pRow, 0, 0);
    pHeaderLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);

    m_pFrameProgrameList = new CPlayProgrameLisView(this);
    m_pFrameProgrameList->setObjectName(QStringLiteral("m_pFrameProgrameList"));

    pLayout->addWidget(m_pHeader, 0, 0);
    pLayout->addWidget(m_pFrameProgrameList, 1, 0);
}

// Shows one empty row below the entries until the list is full: 0 entries give 36 pixels, 3 give
// 144, and both 7 and 8 give 288, each plus the frame on both sides.
void CPlaylist::fitListHeight(int iEntryCount)
{
    const int iRows = std::min(iEntryCount + 1, int(CPlayProgrameListScene::kMaxEntries));
    m_pFrameProgrameList->setFixedHeight(iRows * CPlayProgrameListScene::kRowHeight +
                                         2 * m_pFrameProgrameList->frameWidth());
}

void CPlaylist::setTimeRange(const QDateTime& dtBegin, const QDateTime& dtEnd)
{
    // The range box tells onDataTimeChanged.
    m_pWidgetSelectTime->SetDateTimeRange(dtBegin, dtEnd);
}

void CPlaylist::setNumber(int iNumber)
{
    m_iNumber = iNumber;
    m_pLablePlayListName->setText(tr("Playlist %1").arg(iNumber));
}

// Answers -1 when no item is selected, which setTransmissionMode brings about for an unknown mode.
int CPlaylist::transmissionMode() const
{
    const int iIndex = m_pComboBoxTransmissionMode->currentIndex();
    return iIndex < 0 ? -1 : m_pComboBoxTransmissionMode->itemData(iIndex).toInt();
}

void CPlaylist::setTransmissionMode(int iMode)
{
    const int iIndex = m_pComboBoxTransmissionMode->findData(iMode);
    m_pComboBoxTransmissionMode->setCurrentIndex(iIndex);
    // Called directly because currentIndexChanged stays silent when the index is the same, as when
    // a new playlist is set to ModeLimited. When the signal does fire, the second run changes
    // nothing.
    onChangeTransmissionMode(iIndex);
}

// Appends the ids in row order, since the map iterates by ascending key: rows 0 and 1 with ids 7
// and 3 add 7, then 3. Without entries it returns false and leaves vecIds as it was; earlier
// contents are not cleared.
bool CPlaylist::getProgramIds(std::vector<int>& vecIds) const
{
    std::map<int, int> mapIds;
    m_pScene->collectProgramIds(mapIds);
    if (mapIds.empty())
        return false;
    for (const auto& rowAndId : mapIds)
        vecIds.push_back(rowAndId.second);
    return true;
}

QString CPlaylist::emptyNotice() const
{
    return tr("Playlist %1 has no program.").arg(m_iNumber);
}

void CPlaylist::onPopPlaylist()
{
    // The flag is kept apart from isVisible(), which is also false while a parent is hidden.
    m_bListShown = !m_bListShown;
    m_pFrameProgrameList->setVisible(m_bListShown);
}

void CPlaylist::onDelateFrame()
{
    emit signalDeleteFrame();
}

void CPlaylist::onChangeTransmissionMode(int)
{
    // The index argument is ignored and the mode read afresh, so the slot also works when called
    // with -1; without a selection the three widgets are hidden.
    const bool bLimited = transmissionMode() == ModeLimited;
    m_pWidgetSelectTime->setVisible(bLimited);
    m_pLabelSelectTime->setVisible(bLimited);
    m_pToolButtonDelete->setVisible(bLimited);
}

void CPlaylist::onDataTimeChanged(const QDateTime& beginDateTime, const QDateTime& endDateTime)
{
    m_dtBegin = beginDateTime;
    m_dtEnd = endDateTime;
}

} // namespace Timeweave
