/*
 * Builds the pair of buttons for one table row and turns a click on either into a signal carrying
 * the terminal id and row number given at construction. It neither sends commands nor changes its
 * own buttons afterwards; whoever holds the widget does that through the button accessors.
 */
#include "ReleaseOperationProxy.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

namespace Dispatchly {

// The item pointer is only stored here, neither read nor owned.
ReleaseOperationProxy::ReleaseOperationProxy(ovixhub::ID idDevice, int nRow, QStandardItem* pItem, QWidget* pParent)
    : QWidget(pParent), m_idDevice(idDevice), m_nRow(nRow), m_pItem(pItem)
{
    setObjectName(QStringLiteral("ReleaseOperationWidget"));
    resize(224, 34);
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setHorizontalSpacing(0);
    pGrid->setContentsMargins(0, 0, 8, 0);
    auto* pButtons = new QHBoxLayout();
    pButtons->setObjectName(QStringLiteral("horizontalLayout"));
    pButtons->setSpacing(6);
    m_pCancel = new QPushButton(tr("CancelRelease"), this);
    m_pCancel->setObjectName(QStringLiteral("pushButtonCancelRelease"));
    m_pRepublish = new QPushButton(tr("republish"), this);
    m_pRepublish->setObjectName(QStringLiteral("pushButtonRepublish"));
    // Each button as wide as its text in the 12 px font the status table's
    // style gives it, so that both fit the operation column side by side.
    QFont font = m_pCancel->font();
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    for (QPushButton* pButton : {m_pCancel, m_pRepublish}) {
        // The 16 extra pixels pad the text and 64 is the floor: a 40 pixel text gives 64, a 70
        // pixel text 86.
        pButton->setFixedSize(std::max(64, metrics.horizontalAdvance(pButton->text()) + 16), 32);
        pButton->setFlat(false);
        pButtons->addWidget(pButton);
    }
    // The button layout was made without a parent; adding it here hands it to the grid.
    pGrid->addLayout(pButtons, 0, 0);
    // Takes the spare width, keeping the buttons at the left.
    pGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_pRepublish->hide();
    connect(m_pCancel, &QPushButton::clicked, this, &ReleaseOperationProxy::onCancelRelease);
    connect(m_pRepublish, &QPushButton::clicked, this, &ReleaseOperationProxy::onRepublishing);
}

ReleaseOperationProxy::~ReleaseOperationProxy() = default;

void ReleaseOperationProxy::onCancelRelease()
{
    emit signalCancelRelease(m_idDevice, m_nRow);
}

void ReleaseOperationProxy::onRepublishing()
{
    emit signalRepublish(m_idDevice, m_nRow);
}

} // namespace Dispatchly
