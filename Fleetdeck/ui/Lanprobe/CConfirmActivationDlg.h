// The "Confirm activation" question: what changed for each serial that the
// Lanprobe library does not take on trust (activationConcern), where this
// client knows it, and the choice among the addresses that claim it, each
// with what it says. The first password goes to the address the operator
// picks, never to one chosen for the operator (not the one that spoke
// last, nor the only one that can take it): nothing is picked when the
// dialog opens. An address that says it is activated takes no first
// password and cannot be picked. Confirm stays disabled until every serial
// that some address can take has its address; a serial that none can take
// stays without one. GUI thread.
//
// The same choice serves a known terminal claimed at another address than
// where this client knows it (Purpose::Move): the operator picks where it
// moved, any address that claims it; and any other serial that several
// addresses claim (Purpose::Address): the operator picks where the action
// goes. Nothing is picked when it opens.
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
    enum class Purpose
    {
        Activation, // where a first password goes
        Move,       // where a known terminal's commands go
        Address     // where an action on a serial that several addresses claim goes
    };

    explicit CConfirmActivationDlg(QWidget* pParent, Purpose purpose = Purpose::Activation);

    // A serial the library asked about, with the library's check. Where
    // commands go (Move, Address), a known terminal's question says where
    // this client knows it, any other serial's who claims it.
    void addSerial(const QString& strSerial, const LANPROBE_ACTIVATION_CHECK& check);
    bool isEmpty() const { return m_listSerials.isEmpty(); }
    // Once every serial is added: the question's text (ending with
    // strQuestion, or the activation's own) and buttons.
    void finish(const QString& strQuestion = QString());
    // Where each serial's first password (or commands) go, once confirmed;
    // a serial without a chosen address is not activated.
    QMap<QString, LANPROBE_ENDPOINT> chosen() const;

private:
    struct SChoice
    {
        QString strSerial;
        QButtonGroup* pGroup = nullptr;
        QList<LANPROBE_ENDPOINT> listEndpoints; // by the group's button id
        bool bTakers = false;                   // some address can take the first password
    };

    void updateConfirm();

    const Purpose m_purpose;
    QStringList m_listSerials;
    QStringList m_listConcerns;
    QList<SChoice> m_listChoices;
    QVBoxLayout* m_pChoiceLayout = nullptr;
};

} // namespace Fleetdeck
