#include "CConfirmActivationDlg.h"

#include "ActivationQuestion.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Fleetdeck {

namespace {

// Wider than the toolkit's plain question, so that every reason stands in full.
constexpr int kConfirmActivationWidth = 640;

} // namespace

CConfirmActivationDlg::CConfirmActivationDlg(QWidget* pParent)
    : Loomkit::CWarningDlg(pParent, true, Loomkit::CWarningDlg::getPixmap(Loomkit::CWarningDlg::PixmapWarning))
{
    SetTitle(tr("Confirm activation"));
    auto* pChoices = new QWidget(this);
    pChoices->setObjectName(QStringLiteral("m_pClaimantChoices"));
    m_pChoiceLayout = new QVBoxLayout(pChoices);
    // Under the question's text, which stands after its 48 px picture.
    m_pChoiceLayout->setContentsMargins(24 + 48 + 16, 0, 24, 8);
    m_pChoiceLayout->setSpacing(4);
    QVBoxLayout* pMain = GetMainLayout();
    pMain->insertWidget(pMain->indexOf(GetSetUpUiWidget()) + 1, pChoices);
    setMinimumWidth(kConfirmActivationWidth);
}

void CConfirmActivationDlg::addSerial(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check)
{
    m_listSerials << strSerial;
    m_listConcerns << activationConcern(strSerial, check);
    SChoice choice;
    choice.strSerial = strSerial;
    auto* pLabel = new QLabel(tr("Give the first password of %1 to:").arg(strSerial));
    pLabel->setWordWrap(true);
    m_pChoiceLayout->addWidget(pLabel);
    choice.pGroup = new QButtonGroup(this);
    for (const LANPROBE_ENDPOINT& endpoint : claimantsOf(check)) {
        const int nId = choice.listEndpoints.size();
        auto* pButton = new QRadioButton(claimantText(endpoint, check));
        pButton->setObjectName(QStringLiteral("m_pClaimant_%1_%2").arg(strSerial).arg(nId));
        pButton->setEnabled(endpoint.byNotActivated != 0);
        choice.bTakers = choice.bTakers || endpoint.byNotActivated != 0;
        choice.pGroup->addButton(pButton, nId);
        choice.listEndpoints << endpoint;
        m_pChoiceLayout->addWidget(pButton);
    }
    connect(choice.pGroup, &QButtonGroup::idClicked, this, &CConfirmActivationDlg::updateConfirm);
    m_listChoices << choice;
}

void CConfirmActivationDlg::finish()
{
    SetText(m_listConcerns.join(QLatin1Char('\n')) + QLatin1Char('\n') +
            tr("Give a first password only to the terminal you mean. Continue?"));
    updateConfirm();
    adjustSize();
}

QMap<QString, LANPROBE_ENDPOINT> CConfirmActivationDlg::chosen() const
{
    QMap<QString, LANPROBE_ENDPOINT> result;
    for (const SChoice& choice : m_listChoices) {
        if (choice.pGroup->checkedId() >= 0)
            result.insert(choice.strSerial, choice.listEndpoints.value(choice.pGroup->checkedId()));
    }
    return result;
}

void CConfirmActivationDlg::updateConfirm()
{
    GetConfirmBtn()->setEnabled(std::all_of(m_listChoices.begin(), m_listChoices.end(), [](const SChoice& choice) {
        return !choice.bTakers || choice.pGroup->checkedId() >= 0;
    }));
}

} // namespace Fleetdeck
