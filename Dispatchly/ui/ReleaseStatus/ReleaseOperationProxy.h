#pragma once
#include <ovixhub/ID.h>

#include <QWidget>

class QPushButton;
class QStandardItem;

namespace Dispatchly {

// The two buttons of a terminal's row in the status dialog: "CancelRelease"
// and "republish" (hidden at first). A click is passed on with the row's
// terminal id and row number. GUI thread.
class ReleaseOperationProxy : public QWidget
{
    Q_OBJECT
public:
    ReleaseOperationProxy(ovixhub::ID idDevice, int nRow, QStandardItem* pItem, QWidget* pParent = nullptr);
    ~ReleaseOperationProxy() override;

    QPushButton* cancelButton() const { return m_pCancel; }
    QPushButton* republishButton() const { return m_pRepublish; }
    ovixhub::ID deviceId() const { return m_idDevice; }
    QStandardItem* item() const { return m_pItem; }

signals:
    void signalCancelRelease(ovixhub::ID idDevice, int iRow);
    void signalRepublish(ovixhub::ID idDevice, int iRow);

public slots:
    void onCancelRelease();
    void onRepublishing();

private:
    ovixhub::ID m_idDevice;
    int m_nRow;
    QStandardItem* m_pItem;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pRepublish = nullptr;
};

} // namespace Dispatchly
