#pragma once
#include <QPalette>
#include <QWidget>

class QLabel;

namespace Fleetdeck {

// The password-strength row of the activation and reset dialogs: four bars
// (m_pLocalUsrPwdLevel1..4, 47 x 4 px, 2 px apart) and the level word
// (m_labelLocalPwdLevel). The level is the foundation library's rating with
// the user "admin": 0 one red bar "Risk", 1 two orange "Weak", 2 three
// yellow "Medium", 3 four green "Strong"; an empty text, or any other
// rating, leaves the bars grey and the word empty. The words are
// translated in the context the dialog gives. GUI thread.
class CPasswordStrengthMeter : public QWidget
{
    Q_OBJECT
public:
    CPasswordStrengthMeter(const char* szContext, QWidget* pParent = nullptr);
    ~CPasswordStrengthMeter() override;

    // The foundation library's rating of a password with the user "admin" (0 to 3).
    static int rate(const QString& strPassword);

    void showStrength(const QString& strPassword);
    // Bars lit, and the level word shown.
    int litBars() const;
    QString levelText() const;

private:
    void showLevel(int nBars, const QPalette& palette, const char* szWord);

    const char* m_szContext;
    QLabel* m_pBars[4] = {};
    QLabel* m_pLevel = nullptr;
    QPalette m_grey;
    QPalette m_red;
    QPalette m_orange;
    QPalette m_yellow;
    QPalette m_green;
    int m_nLit = 0;
};

} // namespace Fleetdeck
