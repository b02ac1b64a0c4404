/*
 * Holds pointers to the widgets and layouts of the login dialog, so that code working with the
 * dialog can reach them by member. Two nested stacks decide what the user sees: the outer one
 * shows either the framed page or the port form, and inside the framed page the inner one switches
 * between login and registration. Both pages keep their own set of fields and check boxes, so code
 * has to use the set of the page that is shown.
 */
#pragma once
#include <QtGlobal>

class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace Loomkit {
class CCheckBox;
class CCommandButton;
class CFancyLineEdit;
class CFancyPasswordLineEdit;
class CPushButton;
class CToolPushButton;
} // namespace Loomkit

namespace Velmora {

class PortConfig;

namespace Ui {

// The widgets of the login dialog, built on the dialog by setupUi (the
// dialog owns every widget through Qt's parent tree). Texts are translated
// in the context "UserLoginWidget". GUI thread only.
class UserLoginWidget
{
public:
    // Must run before a pointer below is used, because until then they are all null.
    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);

    QGridLayout* gridLayout_2 = nullptr;
    // Outer stack: page and m_pPortConfig are its pages, so showing the port form covers login and
    // registration together.
    QStackedWidget* m_pStackedWidgetInterface = nullptr;
    QWidget* page = nullptr;
    PortConfig* m_pPortConfig = nullptr;

    QGridLayout* gridLayout_10 = nullptr;
    QWidget* widget = nullptr;
    QGridLayout* gridLayout_4 = nullptr;
    QLabel* m_pClientPicLable = nullptr;

    QHBoxLayout* horizontalLayout = nullptr;
    Loomkit::CPushButton* m_pMinBtn = nullptr;
    Loomkit::CPushButton* m_pCloseBtn = nullptr;
    QHBoxLayout* horizontalLayout_9 = nullptr;
    QLabel* m_titleLogin = nullptr;
    // Inner stack: page_0 is the login and page_2 the registration.
    QStackedWidget* stackedWidget = nullptr;
    QProgressBar* m_pProgressBar = nullptr;

    // Login page.
    QWidget* page_0 = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QWidget* m_pUserWidget = nullptr;
    QGridLayout* gridLayout = nullptr;
    Loomkit::CFancyLineEdit* m_pLineEditUserName = nullptr;
    Loomkit::CFancyPasswordLineEdit* m_pLineEditPassword = nullptr;
    QGridLayout* gridLayout_9 = nullptr;
    Loomkit::CCheckBox* m_pSavePwd = nullptr;
    Loomkit::CCheckBox* m_pAutoLogin = nullptr;
    QGridLayout* gridLayout_8 = nullptr;
    Loomkit::CToolPushButton* pushButtonPortConfig = nullptr;
    Loomkit::CCommandButton* pLoginBtn = nullptr;

    // Registration page.
    QWidget* page_2 = nullptr;
    QGridLayout* gridLayout_7 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    Loomkit::CFancyLineEdit* m_pLineEditLocalRegUsrName = nullptr;
    Loomkit::CFancyPasswordLineEdit* m_pLineEditLocalRegPassword = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    // The bars fill in this order, from one for the weakest password to four for the strongest.
    QLabel* m_pLocalUsrPwdLevel1 = nullptr;
    QLabel* m_pLocalUsrPwdLevel2 = nullptr;
    QLabel* m_pLocalUsrPwdLevel3 = nullptr;
    QLabel* m_pLocalUsrPwdLevel4 = nullptr;
    QLabel* m_labelLocalPwdLevel = nullptr;
    Loomkit::CFancyPasswordLineEdit* m_pLineEditLocalRegConfirmPassword = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    Loomkit::CCheckBox* m_pSavePwdReg = nullptr;
    Loomkit::CCheckBox* m_pAutoLoginReg = nullptr;
    Loomkit::CCommandButton* m_pBtnReg = nullptr;
};

} // namespace Ui
} // namespace Velmora
