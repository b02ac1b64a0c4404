// CBaseDialog with a bottom row of confirm and cancel buttons. Confirm
// accepts and cancel rejects the dialog, unless the caller re-binds confirm
// with ReConnect (then confirm only calls the caller's slot and the caller
// decides when to accept). GUI thread only.
#pragma once
#include <Loomkit/CBaseDialog.h>

class QPushButton;

namespace Loomkit {

class LOOMKIT_EXPORT CBaseDialogWithBottom : public CBaseDialog
{
    Q_OBJECT
public:
    explicit CBaseDialogWithBottom(QWidget* pParent = nullptr);
    ~CBaseDialogWithBottom() override;

    void SetConfirmBtnText(const QString& strText);
    void SetConfirmBtnVisible(bool bVisible);
    void SetCancelBtnText(const QString& strText);
    void SetCancelBtnVisible(bool bVisible);
    QPushButton* GetConfirmBtn() const;
    QPushButton* GetCancelBtn() const;

    // Drops every connection of the sender's signal and connects it to the
    // receiver's method instead (SIGNAL()/SLOT() texts). False, and logged,
    // when an argument is null or the new connection fails.
    static bool ReConnect(const QObject* pSender, const char* szSignal, const QObject* pReceiver, const char* szMethod);

private:
    QPushButton* m_pConfirmBtn = nullptr;
    QPushButton* m_pCancelBtn = nullptr;
};

} // namespace Loomkit
