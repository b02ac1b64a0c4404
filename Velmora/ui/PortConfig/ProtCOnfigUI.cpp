/*
 * Builds the port form from two row tables, one for the local fields and one for their external
 * counterparts. setupUi() creates the frames and runs both tables through the same helper, which
 * places a label and an edit and registers the edit in mapEdits under its kind. The mapped column
 * is first placed by calculation from the row constants. alignMappedRows() later corrects it from
 * the measured geometry of the local column, so it needs setupUi() to have run.
 */
#include "ProtCOnfigUI.h"

#include <Datacourt/CCheckCorretLineEdit.h>
#include <Datacourt/CDoubleArrowLabel.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CPushButton.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpacerItem>

namespace Velmora {

namespace {

// One labelled field. The order of the entries in a table gives the order on screen, while nKind
// identifies the field, so rows can be moved without changing their kinds.
struct FieldRow
{
    // Key into mapEdits, which must be unique across both tables because a second insert under the
    // same key replaces the first edit. An external field has the kind of its local field plus 9:
    // the alarm port is 3 and its external port 12.
    int nKind;
    const char* szName;
    // Untranslated key. QT_TRANSLATE_NOOP merely marks it for extraction; rowLabel() translates it
    // when the form is built.
    const char* szLabel;
};

// Left column, rows 2..10, in the order shown.
const FieldRow kLocalRows[] = {
    {0, "m_pWidgetIP", QT_TRANSLATE_NOOP("Velmora::PortConfig", "IPAddress")},
    {2, "m_pWidgetUplinqPort", QT_TRANSLATE_NOOP("Velmora::PortConfig", "TerminalUplinqConnectZyRCkRjU")},
    {3, "m_pWidgetAlarmPort", QT_TRANSLATE_NOOP("Velmora::PortConfig", "TerminalUplinqAlarmZyRCkRjU")},
    {1, "m_pWidgetSchedule", QT_TRANSLATE_NOOP("Velmora::PortConfig", "TerminalScheduleIssuXnnhRLmX")},
    {4, "m_pWidgetUpgradePort1", QT_TRANSLATE_NOOP("Velmora::PortConfig", "TerminalUpgradePortUkgRPUcNWx")},
    {5, "m_pWidgetUpgradePort2", QT_TRANSLATE_NOOP("Velmora::PortConfig", "TerminalUpgradePortyMnvoALOKW")},
    {6, "m_pWidgetUpgradePort3", QT_TRANSLATE_NOOP("Velmora::PortConfig", "TerminalUpgradePortjOPJKglnPX")},
    {7, "m_pWidgetUpgradePort4", QT_TRANSLATE_NOOP("Velmora::PortConfig", "TerminalUpgradePortlZHuALHkoL")},
    {8, "m_pWidgetUpgradePort5", QT_TRANSLATE_NOOP("Velmora::PortConfig", "TerminalUpgradePortkitPLatQzv")},
};

// Right column, rows 0..8: the external counterparts.
const FieldRow kExternRows[] = {
    {9, "m_pWidgetExternIp", QT_TRANSLATE_NOOP("Velmora::PortConfig", "ExternalIP")},
    {11, "m_pWidgetExternUplinqPort", QT_TRANSLATE_NOOP("Velmora::PortConfig", "ExternalPort")},
    {12, "m_pWidgetExternAlarmPort", QT_TRANSLATE_NOOP("Velmora::PortConfig", "ExternalPort")},
    {10, "m_pWidgetExternSchedulePort", QT_TRANSLATE_NOOP("Velmora::PortConfig", "ExternalPort")},
    {13, "m_pWidgetExternUpgradePort1", QT_TRANSLATE_NOOP("Velmora::PortConfig", "ExternalPort")},
    {14, "m_pWidgetExternUpgradePort2", QT_TRANSLATE_NOOP("Velmora::PortConfig", "ExternalPort")},
    {15, "m_pWidgetExternUpgradePort3", QT_TRANSLATE_NOOP("Velmora::PortConfig", "ExternalPort")},
    {16, "m_pWidgetExternUpgradePort4", QT_TRANSLATE_NOOP("Velmora::PortConfig", "ExternalPort")},
    {17, "m_pWidgetExternUpgradePort5", QT_TRANSLATE_NOOP("Velmora::PortConfig", "ExternalPort")},
};

// Every row of fields is this high and this far from the next, in both
// frames, so that the mapped rows line up with the local ones.
constexpr int kRowHeight = 32;
// Together with kRowHeight this gives a row pitch of 32 + 6 = 38 pixels.
constexpr int kRowSpacing = 6;
constexpr int kFrameMargin = 9;

// Looks texts up in the form's own context, since ProtCOnfigUI is no QObject and has no tr() of
// its own.
QString tr(const char* szText)
{
    return QCoreApplication::translate("Velmora::PortConfig", szText);
}

QLabel* rowLabel(const char* szText, QWidget* pParent)
{
    auto* pLabel = new QLabel(tr(szText), pParent);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pLabel;
}

QFrame* raisedFrame(const QString& strName, QWidget* pParent)
{
    auto* pFrame = new QFrame(pParent);
    pFrame->setObjectName(strName);
    pFrame->setFrameShape(QFrame::StyledPanel);
    pFrame->setFrameShadow(QFrame::Raised);
    return pFrame;
}

} // namespace

// Meant to run once per form, because a widget accepts a single top-level layout. The widgets get
// Qt parents inside pForm and are deleted with it; the pointers kept in the struct do not own
// them.
void ProtCOnfigUI::setupUi(QWidget* pForm)
{
    pForm->setObjectName(QStringLiteral("ProtCOnfigUI"));
    pForm->setWindowTitle(tr("Login"));
    pForm->resize(892, 505);
    pForm->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto* pOuter = new QGridLayout(pForm);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->setSpacing(0);
    QFrame* pFrame = raisedFrame(QStringLiteral("frame"), pForm);
    pOuter->addWidget(pFrame, 0, 0);
    // Columns: a stretch, the local fields, the mapped fields, a stretch, so
    // the form sits centred with the mapping shown or hidden.
    auto* pGrid = new QGridLayout(pFrame);
    pGrid->setContentsMargins(9, 9, 9, 9);
    pGrid->setHorizontalSpacing(8);
    pGrid->setColumnStretch(0, 1);
    pGrid->setColumnStretch(3, 1);

    auto* pTitleRow = new QHBoxLayout;
    labelTitle = new QLabel(tr("ServerConfEqpoEfqw"), pFrame);
    labelTitle->setObjectName(QStringLiteral("labelTitle"));
    pushButtonClose = new Loomkit::CPushButton(pFrame);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    pushButtonClose->setFixedSize(24, 24);
    pushButtonClose->setIcon(QIcon(QStringLiteral(":/VLM/Images/Login/close.png")));
    pushButtonClose->setIconSize(QSize(16, 16));
    pushButtonClose->setFocusPolicy(Qt::NoFocus);
    pTitleRow->addWidget(labelTitle);
    // The expanding spacer takes the spare width and pushes the close button to the right edge.
    pTitleRow->addItem(new QSpacerItem(718, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pTitleRow->addWidget(pushButtonClose);
    pGrid->addLayout(pTitleRow, 0, 0, 1, 4);

    QFrame* pLeft = raisedFrame(QStringLiteral("frame_3"), pFrame);
    // Spans rows 1 and 2, while the mapped frame takes row 1 alone. Both are aligned to the top,
    // so their upper edges meet and the offsets calculated for the mapped rows hold.
    pGrid->addWidget(pLeft, 1, 1, 2, 1, Qt::AlignTop);
    auto* pLeftGrid = new QGridLayout(pLeft);
    pLeftGrid->setContentsMargins(kFrameMargin, kFrameMargin, kFrameMargin, kFrameMargin);
    pLeftGrid->setVerticalSpacing(kRowSpacing);
    m_pCheckBoxEnableMap = new Loomkit::CCheckBox(tr("EnableTheMappingPiYbmkkDxB"), pLeft);
    m_pCheckBoxEnableMap->setObjectName(QStringLiteral("m_pCheckBoxEnableMap"));
    // The mapping box and the card box are as high as a field row because the top margin of the
    // mapped grid counts them as two full rows.
    m_pCheckBoxEnableMap->setFixedHeight(kRowHeight);
    pLeftGrid->addWidget(m_pCheckBoxEnableMap, 0, 1);
    QLabel* pNic = rowLabel(QT_TRANSLATE_NOOP("Velmora::PortConfig", "NIC"), pLeft);
    pNic->setObjectName(QStringLiteral("labelNIC"));
    m_pComboBoxNetWorkCard = new Loomkit::CComboBox(pLeft);
    m_pComboBoxNetWorkCard->setObjectName(QStringLiteral("m_pComboBoxNetWorkCard"));
    m_pComboBoxNetWorkCard->setFixedSize(240, kRowHeight);
    pLeftGrid->addWidget(pNic, 1, 0);
    pLeftGrid->addWidget(m_pComboBoxNetWorkCard, 1, 1);

    // Puts the label in nColumn and the edit in the column after it, then registers the edit. The
    // object name set here is what findChild() lookups go by.
    auto addField = [this](const FieldRow& row, QGridLayout* pLayout, int nRow, int nColumn, QWidget* pParent) {
        auto* pEdit = new Datacourt::CCheckCorretLineEdit(pParent);
        pEdit->setObjectName(QString::fromLatin1(row.szName));
        pEdit->setFixedSize(240, kRowHeight);
        QLabel* pLabel = rowLabel(row.szLabel, pParent);
        pLabel->setFixedHeight(kRowHeight);
        pLayout->addWidget(pLabel, nRow, nColumn);
        pLayout->addWidget(pEdit, nRow, nColumn + 1);
        mapEdits.insert(row.nKind, pEdit);
    };
    // Rows 0 and 1 hold the mapping box and the card. The nine local entries fill rows 2 to 10, so
    // the spacer in row 11 and the button in row 12 must move if the table grows.
    int nRow = 2;
    for (const FieldRow& row : kLocalRows)
        addField(row, pLeftGrid, nRow++, 0, pLeft);
    pLeftGrid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 11, 1);
    m_pPushButtonPortSave = new Loomkit::CCommandButton(tr("Save"), pLeft);
    m_pPushButtonPortSave->setObjectName(QStringLiteral("m_pPushButtonPortSave"));
    m_pPushButtonPortSave->setFixedSize(96, 32);
    QFont font = m_pPushButtonPortSave->font();
    font.setKerning(true);
    m_pPushButtonPortSave->setFont(font);
    pLeftGrid->addWidget(m_pPushButtonPortSave, 12, 1);

    // The mapped fields start level with the address row (below the mapping
    // box and the card row) and step as the local rows do, so each arrow
    // points at the row it maps.
    m_pFrameMapPort = raisedFrame(QStringLiteral("m_pFrameMapPort"), pFrame);
    pGrid->addWidget(m_pFrameMapPort, 1, 2, Qt::AlignTop);
    auto* pMapGrid = new QGridLayout(m_pFrameMapPort);
    pMapGrid->setSpacing(kRowSpacing);
    // The top margin skips two rows: 9 + 2 * (32 + 6) = 85 pixels, where the address row starts in
    // the left frame.
    pMapGrid->setContentsMargins(kFrameMargin, kFrameMargin + 2 * (kRowHeight + kRowSpacing), kFrameMargin,
                                 kFrameMargin);
    nRow = 0;
    for (const FieldRow& row : kExternRows) {
        auto* pArrow = new Datacourt::CDoubleArrowLabel(m_pFrameMapPort);
        pArrow->setFixedSize(100, kRowHeight);
        pMapGrid->addWidget(pArrow, nRow, 0);
        // Column 0 belongs to the arrow, so the label goes to column 1 and the edit to column 2.
        addField(row, pMapGrid, nRow++, 1, m_pFrameMapPort);
    }
    // Row 2 takes the spare height, which keeps the frames from being spread down a taller form.
    pGrid->setRowStretch(2, 1);
}

// Measures the top of the address row and the distance to the row below it, then gives the mapped
// grid the same top margin and pitch. Nothing changes if either frame has no grid or layout to
// work with.
void ProtCOnfigUI::alignMappedRows()
{
    QWidget* pAddress = mapEdits.value(0);
    QWidget* pNext = mapEdits.value(2);
    QWidget* pLeft = pAddress->parentWidget();
    auto* pMapGrid = qobject_cast<QGridLayout*>(m_pFrameMapPort->layout());
    if (!pMapGrid || !pLeft->layout())
        return;
    // Brings a pending layout up to date first; otherwise the geometry read below could still be
    // from before the last change.
    pLeft->layout()->activate();
    // Measured from inside the frame border, because layout margins also start there.
    const int nTop = pAddress->geometry().top() - pLeft->contentsRect().top();
    // Kind 2 is the row directly under the address, so the difference is one row pitch.
    const int nPitch = pNext->geometry().top() - pAddress->geometry().top();
    QMargins margins = pMapGrid->contentsMargins();
    margins.setTop(nTop);
    pMapGrid->setContentsMargins(margins);
    // Spacing is the pitch without the row itself: a measured pitch of 40 gives 40 - 32 = 8. This
    // relies on the mapped rows being exactly kRowHeight high.
    pMapGrid->setVerticalSpacing(nPitch - kRowHeight);
}

} // namespace Velmora
