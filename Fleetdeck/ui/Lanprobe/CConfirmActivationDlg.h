// The "Confirm activation" question: what changed for each serial that the
// Lanprobe library does not take on trust (activationConcern) and, for a
// serial that several addresses claim, the choice among them. The first
// password goes to the address the operator picks, never by default to
// the one that spoke last: an address that says it is activated takes no
// first password and cannot be picked, and only when one address alone
// can take it is it picked already. Confirm stays disabled until every
// serial has its address. GUI thread.
#pragma once

#include <Lanprobe/Lanprobe.h>
#include <Loomkit/CWarningDlg.h>

#include <QList>
#include <QMap>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

namespace Fleetdeck {

class CConfirmActivationDlg : public Loomkit::CWarningDlg
{
    Q_OBJECT

public:
    explicit CConfirmActivationDlg(QWidget* pParent);

    // A serial the library asked about, with the library's check.
    void addSerial(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check);
    bool isEmpty() const { return m_listSerials.isEmpty(); }
    // Once every serial is added: the question's text and buttons.
    void finish();
    // Where each serial's first password goes, once confirmed; a serial
    // without a chosen address is not activated.
    QMap<QString, LANPROBE_ENDPOINT> chosen() const;

private:
    struct SChoice
    {
        QString strSerial;
        QButtonGroup* pGroup = nullptr;         // null: one address, the check's target
        LANPROBE_ENDPOINT target{};             // without a group
        QList<LANPROBE_ENDPOINT> listEndpoints; // by the group's button id
    };

    void updateConfirm();

    QStringList m_listSerials;
    QStringList m_listConcerns;
    QList<SChoice> m_listChoices;
    QVBoxLayout* m_pChoiceLayout = nullptr;
};

} // namespace Fleetdeck
