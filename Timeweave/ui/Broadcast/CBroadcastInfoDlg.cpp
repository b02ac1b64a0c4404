/*
 * Shows two usage hints and a tick box that turns further prompting off. The form goes into the
 * content widget supplied by the base dialog, whose confirm button is connected to the slot that
 * reads the box and writes the choice to the configuration. Nothing is written before that click.
 */
#include "ui/Broadcast/CBroadcastInfoDlg.h"

#include "model/CScheduleEditorConfig.h"

#include <Loomkit/CCheckBox.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace Timeweave {

// As a reference is kept, a configuration passed in must outlive the dialog; null selects the
// shared instance.
CBroadcastInfoDlg::CBroadcastInfoDlg(QWidget* pParent, CScheduleEditorConfig* pConfig)
    : Loomkit::CBaseDialogWithBottom(pParent), m_config(pConfig ? *pConfig : CScheduleEditorConfig::instance())
{
    buildForm();
    // Ties the dialog to its layout's size hint, so the user cannot resize it and longer
    // translated texts widen it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    SetCloseBtnVisible(true);
    SetTitle(tr("tips"));
    connect(GetConfirmBtn(), &QAbstractButton::clicked, this, &CBroadcastInfoDlg::onComfirmBtnClicked);
}

void CBroadcastInfoDlg::buildForm()
{
    QWidget* pSetUp = GetSetUpUiWidget();
    pSetUp->setObjectName(QStringLiteral("BroadcastInfoDlg"));
    pSetUp->resize(442, 163);
    auto* pLayout = new QGridLayout(pSetUp);
    pLayout->setObjectName(QStringLiteral("gridLayout_3"));
    pLayout->setSpacing(6);
    pLayout->setContentsMargins(11, 11, 11, 11);
    auto* pTexts = new QGridLayout();
    pTexts->setObjectName(QStringLiteral("gridLayout_2"));
    pTexts->setSpacing(6);

    // Creates each label as a child of the content widget, which therefore owns it; the caller
    // only has to place it.
    const auto label = [pSetUp](const char* szName, const QString& strText) {
        auto* pLabel = new QLabel(strText, pSetUp);
        pLabel->setObjectName(QLatin1String(szName));
        return pLabel;
    };
    pTexts->addWidget(label("label_2", tr("1.drag the contents of the list on the left column to the list.")), 0, 0);
    pTexts->addWidget(label("label_3", tr("2. drag on the program to adjust the rotation order")), 1, 0);

    auto* pTick = new QGridLayout();
    pTick->setObjectName(QStringLiteral("gridLayout"));
    pTick->setSpacing(6);
    m_pCheckBox = new Loomkit::CCheckBox(pSetUp);
    m_pCheckBox->setObjectName(QStringLiteral("checkBox"));
    m_pCheckBox->setText(QString());
    // Starts unticked whatever the configuration holds, so confirming without touching the box
    // stores true.
    m_pCheckBox->setChecked(false);
    QLabel* pTickLabel = label("label", tr("Next entry no longer prompts "));
    pTickLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    pTick->addWidget(m_pCheckBox, 0, 0);
    pTick->addWidget(pTickLabel, 0, 1);
    pTexts->addLayout(pTick, 2, 0);

    pLayout->addLayout(pTexts, 0, 0);
    pLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    pLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0, 1, 2);
}

// The box asks for no more prompts while the setting says prompts are needed, so the value is
// inverted: ticked stores false, unticked stores true. A partially checked state leaves the
// setting as it was.
void CBroadcastInfoDlg::onComfirmBtnClicked()
{
    switch (m_pCheckBox->checkState()) {
    case Qt::Unchecked: m_config.setNeedRotationPageInfo(true); break;
    case Qt::Checked: m_config.setNeedRotationPageInfo(false); break;
    default: break;
    }
}

} // namespace Timeweave
