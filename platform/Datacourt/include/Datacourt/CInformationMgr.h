#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>

class QLabel;

namespace Datacourt {

// Passing notices ("toasts") at the lower right of the screen. One per
// process (CUiSingleton); GUI thread. Every text shown is also recorded,
// so tests can read what the operator was told.
class CInformationMgr : public QObject
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 3000;

    CInformationMgr();
    ~CInformationMgr() override;

    // Shows the text on the screen of parent (the primary screen without
    // one). bWarning gives the warning look; bStay keeps the notice until
    // it is clicked instead of hiding it after kShowMs.
    void ShowInformationAtScreenRightBottom(const QString& strText, QWidget* parent, bool bWarning, bool bStay);

    QStringList shownTexts() const { return m_shownTexts; }
    void clearShownTexts() { m_shownTexts.clear(); }
    // The notice window, while one is up.
    QWidget* currentNotice() const;

private:
    QPointer<QLabel> m_pNotice;
    QStringList m_shownTexts;
};

} // namespace Datacourt
