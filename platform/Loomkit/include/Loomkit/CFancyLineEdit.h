// Line edit with an optional button at each side (icon buttons inside the
// frame, hidden until made visible; setting an icon does not show a button).
// Clicking a side button emits SignalLeftButtonClicked() or
// SignalRightButtonClicked() from the edit itself; returnPressed() works as
// in QLineEdit. GUI thread.
#pragma once
#include <Loomkit/CLineEdit.h>

class QToolButton;

namespace Loomkit {

class LOOMKIT_EXPORT CFancyLineEdit : public CLineEdit
{
    Q_OBJECT
public:
    explicit CFancyLineEdit(QWidget* pParent = nullptr);

    void SetLeftButtonIcon(const QIcon& icon);
    void SetRightButtonIcon(const QIcon& icon);
    void SetLeftButtonVisible(bool bVisible);
    void SetRightButtonVisible(bool bVisible);
    void SetLeftButtonToolTip(const QString& strTip);
    void SetRightButtonToolTip(const QString& strTip);
    QToolButton* GetLeftButton() const;
    QToolButton* GetRightButton() const;

signals:
    void SignalLeftButtonClicked();
    void SignalRightButtonClicked();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void UpdateButtons();
    QToolButton* m_pLeftBtn = nullptr;
    QToolButton* m_pRightBtn = nullptr;
};

} // namespace Loomkit
