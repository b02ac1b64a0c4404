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
#include <QLabel>
#include <QSpacerItem>

namespace Velmora {

namespace {

struct FieldRow
{
    int nKind;
    const char* szName;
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
    auto* pGrid = new QGridLayout(pFrame);
    pGrid->setContentsMargins(9, 9, 9, 9);

    labelTitle = new QLabel(tr("ServerConfEqpoEfqw"), pFrame);
    labelTitle->setObjectName(QStringLiteral("labelTitle"));
    pushButtonClose = new Loomkit::CPushButton(pFrame);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    pushButtonClose->setFixedSize(24, 24);
    pushButtonClose->setFocusPolicy(Qt::NoFocus);
    pGrid->addWidget(labelTitle, 0, 0);
    pGrid->addItem(new QSpacerItem(718, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    pGrid->addWidget(pushButtonClose, 0, 2);

    QFrame* pLeft = raisedFrame(QStringLiteral("frame_3"), pFrame);
    pGrid->addWidget(pLeft, 1, 0, 2, 1);
    auto* pLeftGrid = new QGridLayout(pLeft);
    m_pCheckBoxEnableMap = new Loomkit::CCheckBox(tr("EnableTheMappingPiYbmkkDxB"), pLeft);
    m_pCheckBoxEnableMap->setObjectName(QStringLiteral("m_pCheckBoxEnableMap"));
    pLeftGrid->addWidget(m_pCheckBoxEnableMap, 0, 1);
    QLabel* pNic = rowLabel(QT_TRANSLATE_NOOP("Velmora::PortConfig", "NIC"), pLeft);
    pNic->setObjectName(QStringLiteral("labelNIC"));
    m_pComboBoxNetWorkCard = new Loomkit::CComboBox(pLeft);
    m_pComboBoxNetWorkCard->setObjectName(QStringLiteral("m_pComboBoxNetWorkCard"));
    m_pComboBoxNetWorkCard->setFixedSize(240, 32);
    pLeftGrid->addWidget(pNic, 1, 0);
    pLeftGrid->addWidget(m_pComboBoxNetWorkCard, 1, 1);

    auto addField = [this](const FieldRow& row, QGridLayout* pLayout, int nRow, int nColumn, QWidget* pParent) {
        auto* pEdit = new Datacourt::CCheckCorretLineEdit(pParent);
        pEdit->setObjectName(QString::fromLatin1(row.szName));
        pEdit->setFixedSize(240, 32);
        pLayout->addWidget(rowLabel(row.szLabel, pParent), nRow, nColumn);
        pLayout->addWidget(pEdit, nRow, nColumn + 1);
        mapEdits.insert(row.nKind, pEdit);
    };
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

    m_pFrameMapPort = raisedFrame(QStringLiteral("m_pFrameMapPort"), pFrame);
    pGrid->addWidget(m_pFrameMapPort, 1, 1, 1, 2);
    auto* pMapGrid = new QGridLayout(m_pFrameMapPort);
    pMapGrid->setSpacing(6);
    pMapGrid->setContentsMargins(9, 9, 9, 50);
    nRow = 0;
    for (const FieldRow& row : kExternRows) {
        auto* pArrow = new Datacourt::CDoubleArrowLabel(m_pFrameMapPort);
        pArrow->setFixedWidth(100);
        pMapGrid->addWidget(pArrow, nRow, 0);
        addField(row, pMapGrid, nRow++, 1, m_pFrameMapPort);
    }
}

} // namespace Velmora
