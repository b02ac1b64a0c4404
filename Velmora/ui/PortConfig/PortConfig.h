#pragma once
#include <QMap>
#include <QWidget>
#include <memory>

class QTimer;

namespace Datacourt {
class CCheckCorretLineEdit;
class CTipWidget;
} // namespace Datacourt

namespace Velmora {

struct ProtCOnfigUI;

// The form that edits the client's listen address and ports (the data
// library's CPortConfigManager, whose only editor it is): network card and
// address, the eight local ports and, with port mapping on, the external
// address and ports. Loads the stored configuration while it is built; a
// stored address that is no longer on the machine is replaced by the first
// card's address and stored at once. Checks never open a box: a failing
// field is marked and its text shows in a tip when pointed at or on save.
// GUI thread only. Owns its widgets, tip and card timer (Qt children).
//
// Signals of a successful save: signalSeverInit() (first registration or
// after a login) or signalLoginServer() (from the login page before any
// login), then signalSaveSuccess(). sigalClose() when the close button is
// pressed. A refused save emits nothing.
class PortConfig : public QWidget
{
    Q_OBJECT
public:
    explicit PortConfig(QWidget* parent = nullptr);
    ~PortConfig() override;

    // Loads the stored configuration into the form (run by the constructor).
    void showPortConfig();
    // Checks every field again (addresses, both port groups, occupancy of
    // the typed local ports) and stores the form when all pass. False, with
    // the tip at the first failing field and nothing stored, otherwise.
    bool checkAndSavePortInfo();

    // Set by the login dialog once a login succeeded.
    bool m_bAfterLogin = false;
    // Set by every successful save.
    bool m_bPortSaved = false;

signals:
    void signalSeverInit();
    void signalLoginServer();
    void signalSaveSuccess();
    void sigalClose();

public slots:
    void onEnableMapPort();
    void onSwitchNetworkCard(int iIndex);
    void onCheckDataValid(const QString& strText);
    void onShowTipWidget(bool bShow);
    void onSavePortInfo();
    void onHideTip();
    void OnCancle();
    void onTimeingIPAddressVaild();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void initPortEdits();
    void fillNetworkCards(const QStringList& listAddresses);
    void checkAddress(Datacourt::CCheckCorretLineEdit* pEdit);
    void checkPortCollision(bool bExtern);
    void showTipAt(Datacourt::CCheckCorretLineEdit* pEdit);
    bool blockAtFirstInvalid(const QList<Datacourt::CCheckCorretLineEdit*>& listEdits);

    std::unique_ptr<ProtCOnfigUI> m_pUi;
    QMap<int, Datacourt::CCheckCorretLineEdit*> m_mapPortEdits;
    QMap<int, Datacourt::CCheckCorretLineEdit*> m_mapExternPortEdits;
    Datacourt::CTipWidget* m_pTipWidget = nullptr;
    QTimer* m_pIpCheckTimer = nullptr;
};

} // namespace Velmora
