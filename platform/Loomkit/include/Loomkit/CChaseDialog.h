// Modal busy dialog: a looping animation above a running text. It closes
// (accepted) through OnImmediatelyStopChase; a stop that arrives before
// exec() makes exec() return at once. GUI thread only.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QDialog>

class QLabel;
class QMovie;

namespace Loomkit {

class LOOMKIT_EXPORT CChaseDialog : public QDialog
{
    Q_OBJECT
public:
    // strAnimation: a GIF path (e.g. DefaultAnimation()); bModal: application modal when true.
    CChaseDialog(QWidget* pParent, const QString& strAnimation, const QString& strText, bool bModal = true);
    ~CChaseDialog() override;

    static QString DefaultAnimation();
    void SetText(const QString& strText);
    QString GetText() const;
    bool IsStopped() const;

public slots:
    int exec() override;
    void OnImmediatelyStopChase();
    // Escape does not close the dialog while the job runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QLabel* m_pMovieLabel = nullptr;
    QLabel* m_pTextLabel = nullptr;
    QMovie* m_pMovie = nullptr;
    bool m_bStopped = false;
};

} // namespace Loomkit
