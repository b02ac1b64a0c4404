#include "CConfirmActivationDlg.h"

#include "ActivationQuestion.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Fleetdeck {

namespace {

// Wider than the toolkit's plain question, so that every reason stands in full.
constexpr int kConfirmActivationWidth = 760;

} // namespace

CConfirmActivationDlg::CConfirmActivationDlg(QWidget* pParent, Purpose purpose)
    : Loomkit::CWarningDlg(pParent, true, Loomkit::CWarningDlg::getPixmap(Loomkit::CWarningDlg::PixmapWarning)),
      m_purpose(purpose)
{
    SetTitle(purpose == Purpose::Move          ? tr("Confirm move")
                 : purpose == Purpose::Address ? tr("Confirm address")
                                               : tr("Confirm activation"));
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
    // Both choose where commands go: a known terminal's question says where this client knows it.
    const bool bMove = m_purpose != Purpose::Activation;
    m_listConcerns << (!bMove                                           ? activationConcern(strSerial, check)
                           : (check.dwReasons & LANPROBE_CONFIRM_KNOWN) ? moveConcern(strSerial, check)
                                                                        : addressConcern(strSerial, check));
    SChoice choice;
    choice.strSerial = strSerial;
    auto* pLabel = new QLabel(bMove ? tr("Send the commands of %1 to:").arg(strSerial)
                                    : tr("Give the first password of %1 to:").arg(strSerial));
    pLabel->setWordWrap(true);
    m_pChoiceLayout->addWidget(pLabel);
    choice.pGroup = new QButtonGroup(this);
    // The addresses in one column, what each says in the next, aligned.
    auto* pGrid = new QGridLayout;
    pGrid->setColumnStretch(1, 1);
    m_pChoiceLayout->addLayout(pGrid);
    for (const LANPROBE_ENDPOINT& endpoint : claimantsOf(check)) {
        const int nId = choice.listEndpoints.size();
        // The address on the button, what it says beside it and wrapped:
        // a radio button's text would run off a 1366 px screen.
        auto* pButton = new QRadioButton(endpointText(endpoint));
        pButton->setObjectName(QStringLiteral("m_pClaimant_%1_%2").arg(strSerial).arg(nId));
        auto* pNotes = new QLabel(QStringLiteral("(%1)").arg(claimantNotes(endpoint, check, !bMove)));
        pNotes->setObjectName(pButton->objectName() + QStringLiteral("_notes"));
        pNotes->setWordWrap(true);
        // A moved terminal keeps its state: any claimant may be where it went.
        const bool bTaker = bMove || endpoint.byNotActivated != 0;
        pButton->setEnabled(bTaker);
        pNotes->setEnabled(bTaker);
        choice.bTakers = choice.bTakers || bTaker;
        choice.pGroup->addButton(pButton, nId);
        choice.listEndpoints << endpoint;
        pGrid->addWidget(pButton, nId, 0, Qt::AlignTop);
        pGrid->addWidget(pNotes, nId, 1);
    }
    connect(choice.pGroup, &QButtonGroup::idClicked, this, &CConfirmActivationDlg::updateConfirm);
    m_listChoices << choice;
}

void CConfirmActivationDlg::finish(const QString& strQuestion)
{
    SetText(
        m_listConcerns.join(QLatin1Char('\n')) + QLatin1Char('\n') +
        (strQuestion.isEmpty() ? tr("Give a first password only to the terminal you mean. Continue?") : strQuestion));
    updateConfirm();
    adjustSize();
    // A window's size hint ignores its wrapped labels' height for its width:
    // taken from the layout, each reason and choice stands in full.
    if (layout() && layout()->hasHeightForWidth())
        resize(width(), std::max(height(), layout()->totalHeightForWidth(width())));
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
