/*
 * Builds the widget tree and layouts that the login dialog works on. An outer stack holds the
 * login view and the port form; the login view has a picture on the left and, on the right, title
 * buttons, a heading, an inner stack with the login and registration pages, and a progress bar.
 * setupUi has to run once before any member is used, and it calls retranslateUi at the end, when
 * every widget that needs a text exists. The widgets belong to Qt's parent tree, so the member
 * pointers are only valid while the dialog lives.
 */
#include "UserLoginWidget.h"

#include "ui/PortConfig/PortConfig.h"

#include <Loomkit/CCheckBox.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CFancyLineEdit.h>
#include <Loomkit/CFancyPasswordLineEdit.h>
#include <Loomkit/CPushButton.h>
#include <Loomkit/CToolPushButton.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Velmora {
namespace Ui {

namespace {

// Common size of the input fields and the action buttons, so that they line up in one column.
constexpr int kFieldWidth = 240;
constexpr int kFieldHeight = 32;

// Names a new widget and returns it with its own type, so creation, naming and assignment fit in
// one expression. Style sheet selectors can address the widget by this name. The text is read as
// Latin-1.
template<typename T>
T* named(T* pWidget, const char* szName)
{
    pWidget->setObjectName(QLatin1String(szName));
    return pWidget;
}

void fixField(QWidget* pWidget)
{
    pWidget->setFixedSize(kFieldWidth, kFieldHeight);
}

// The action buttons: white 11-point bold text.
void styleActionButton(QWidget* pButton)
{
    fixField(pButton);
    // Works on a copy of the button's palette, so the other colours stay as they were; the font
    // below is treated the same way.
    QPalette palette = pButton->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    pButton->setPalette(palette);
    QFont font = pButton->font();
    font.setPointSize(11);
    font.setBold(true);
    pButton->setFont(font);
}

// One segment of the password strength display. The background must be filled automatically,
// because showPasswordLevel colours the bar through the palette's window colour and the label has
// no text of its own.
QLabel* strengthBar(QWidget* pParent, const char* szName)
{
    QLabel* pBar = named(new QLabel(pParent), szName);
    pBar->setFixedSize(47, 4);
    pBar->setAutoFillBackground(true);
    return pBar;
}

} // namespace

// Works from the outside in: the outer stack, the two columns of the login view, then the two
// inner pages. Widgets created without a parent get one when they are added to a stack.
void UserLoginWidget::setupUi(QDialog* pDialog)
{
    // A name that the caller has already set is kept.
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("UserLoginWidget"));
    // Only a starting size; the dialog fixes its own size after this call.
    pDialog->resize(908, 790);

    // Created with the dialog as parent, the grid becomes the dialog's layout, which is what
    // layout() returns in CUserLoginDialog.
    gridLayout_2 = new QGridLayout(pDialog);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    m_pStackedWidgetInterface = named(new QStackedWidget(pDialog), "m_pStackedWidgetInterface");
    gridLayout_2->addWidget(m_pStackedWidgetInterface, 0, 0);

    // Has no parent until it is added to the outer stack near the end of this method.
    page = named(new QWidget(), "page");
    gridLayout_10 = new QGridLayout(page);
    gridLayout_10->setObjectName(QStringLiteral("gridLayout_10"));
    gridLayout_10->setSpacing(0);
    gridLayout_10->setContentsMargins(0, 0, 0, 0);

    widget = named(new QWidget(page), "widget");
    // The fixed picture panel takes 541 of the login view's 861 pixels, which leaves 320 for the
    // right column.
    widget->setFixedSize(541, 500);
    gridLayout_4 = new QGridLayout(widget);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setSpacing(0);
    gridLayout_4->setContentsMargins(0, 0, 0, 0);
    m_pClientPicLable = named(new QLabel(widget), "m_pClientPicLable");
    m_pClientPicLable->setMinimumWidth(541);
    gridLayout_4->addWidget(m_pClientPicLable, 0, 0);
    gridLayout_10->addWidget(widget, 0, 0);

    // Needs no member: the grid owns the column once it is added, and later code reaches its
    // widgets directly.
    auto* pRightColumn = new QVBoxLayout();
    pRightColumn->setObjectName(QStringLiteral("verticalLayout"));
    pRightColumn->setSpacing(0);
    gridLayout_10->addLayout(pRightColumn, 0, 1);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(8);
    horizontalLayout->setContentsMargins(0, 4, 4, 0);
    // Takes up the free width, which pushes the two title buttons to the right edge.
    horizontalLayout->addStretch();
    m_pMinBtn = named(new Loomkit::CPushButton(page), "m_pMinBtn");
    m_pCloseBtn = named(new Loomkit::CPushButton(page), "m_pCloseBtn");
    // The skin's title-button pictures carry their own signs; without the skin the buttons show ours.
    if (!QFile::exists(QStringLiteral(":/Velmo/Login/Images/Login/min_nor.png"))) {
        // The presence of the one minimise picture decides for both buttons.
        m_pMinBtn->setIcon(QIcon(QStringLiteral(":/VLM/Images/Login/minimize.png")));
        m_pCloseBtn->setIcon(QIcon(QStringLiteral(":/VLM/Images/Login/close.png")));
    }
    for (Loomkit::CPushButton* pButton : {m_pMinBtn, m_pCloseBtn}) {
        pButton->setFixedSize(24, 24);
        pButton->setIconSize(QSize(16, 16));
        // Keeps the title buttons out of the tab order, so the keyboard moves among the input
        // fields.
        pButton->setFocusPolicy(Qt::NoFocus);
        horizontalLayout->addWidget(pButton);
    }
    pRightColumn->addLayout(horizontalLayout);

    horizontalLayout_9 = new QHBoxLayout();
    horizontalLayout_9->setObjectName(QStringLiteral("horizontalLayout_9"));
    // With an equal stretch on either side, the heading stays centred in the column whatever its
    // text.
    horizontalLayout_9->addStretch();
    m_titleLogin = named(new QLabel(page), "m_titleLogin");
    m_titleLogin->setFixedHeight(24);
    m_titleLogin->setMaximumWidth(179);
    m_titleLogin->setAlignment(Qt::AlignCenter);
    horizontalLayout_9->addWidget(m_titleLogin);
    horizontalLayout_9->addStretch();
    pRightColumn->addLayout(horizontalLayout_9);

    // The inner stack changes only the part below the heading; picture, title buttons and progress
    // bar are shared by both pages.
    stackedWidget = named(new QStackedWidget(page), "stackedWidget");
    pRightColumn->addWidget(stackedWidget);

    // Login page.
    page_0 = named(new QWidget(), "page_0");
    gridLayout_3 = new QGridLayout(page_0);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setSpacing(0);
    // The left margin of 48 leaves 272 of the column's 320 pixels, enough for the 240 pixel
    // fields.
    gridLayout_3->setContentsMargins(48, 20, 0, 0);
    // Groups the fields, the check boxes and the port button in four rows; the login button sits
    // below the group, directly on the page.
    m_pUserWidget = named(new QWidget(page_0), "m_pUserWidget");
    gridLayout = new QGridLayout(m_pUserWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_pLineEditUserName = named(new Loomkit::CFancyLineEdit(m_pUserWidget), "m_pLineEditUserName");
    fixField(m_pLineEditUserName);
    // The account name is fixed, so the field only displays it and takes neither typing nor focus.
    m_pLineEditUserName->setReadOnly(true);
    m_pLineEditUserName->setEnabled(false);
    gridLayout->addWidget(m_pLineEditUserName, 0, 0, Qt::AlignLeft);
    m_pLineEditPassword = named(new Loomkit::CFancyPasswordLineEdit(m_pUserWidget), "m_pLineEditPassword");
    fixField(m_pLineEditPassword);
    // Hidden text is the starting state that onChangePasswordMode switches from.
    m_pLineEditPassword->setEchoMode(QLineEdit::Password);
    gridLayout->addWidget(m_pLineEditPassword, 1, 0, Qt::AlignLeft);
    // Created without a parent; addLayout hands it to the surrounding grid. The other nested
    // layouts here work the same way.
    gridLayout_9 = new QGridLayout();
    gridLayout_9->setObjectName(QStringLiteral("gridLayout_9"));
    m_pSavePwd = named(new Loomkit::CCheckBox(m_pUserWidget), "m_pSavePwd");
    m_pAutoLogin = named(new Loomkit::CCheckBox(m_pUserWidget), "m_pAutoLogin");
    m_pSavePwd->setMinimumSize(90, 24);
    m_pAutoLogin->setMinimumSize(90, 24);
    gridLayout_9->addWidget(m_pSavePwd, 0, 0);
    gridLayout_9->addWidget(m_pAutoLogin, 1, 0);
    gridLayout->addLayout(gridLayout_9, 2, 0);
    gridLayout_8 = new QGridLayout();
    gridLayout_8->setObjectName(QStringLiteral("gridLayout_8"));
    pushButtonPortConfig = named(new Loomkit::CToolPushButton(m_pUserWidget), "pushButtonPortConfig");
    pushButtonPortConfig->setFixedSize(200, 32);
    pushButtonPortConfig->setFocusPolicy(Qt::NoFocus);
    gridLayout_8->addWidget(pushButtonPortConfig, 0, 0);
    gridLayout->addLayout(gridLayout_8, 3, 0);
    gridLayout_3->addWidget(m_pUserWidget, 0, 0);
    pLoginBtn = named(new Loomkit::CCommandButton(page_0), "pLoginBtn");
    styleActionButton(pLoginBtn);
    gridLayout_3->addWidget(pLoginBtn, 1, 0);
    stackedWidget->addWidget(page_0);

    // Registration page.
    page_2 = named(new QWidget(), "page_2");
    // The column runs from top to bottom in the order of use: name, password with its strength
    // row, confirmation, the two choices, then the button.
    gridLayout_7 = new QGridLayout(page_2);
    gridLayout_7->setObjectName(QStringLiteral("gridLayout_7"));
    gridLayout_7->setContentsMargins(40, 20, 0, 0);
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    gridLayout_7->addLayout(verticalLayout_2, 0, 0);
    m_pLineEditLocalRegUsrName = named(new Loomkit::CFancyLineEdit(page_2), "m_pLineEditLocalRegUsrName");
    fixField(m_pLineEditLocalRegUsrName);
    m_pLineEditLocalRegUsrName->setReadOnly(true);
    m_pLineEditLocalRegUsrName->setEnabled(false);
    verticalLayout_2->addWidget(m_pLineEditLocalRegUsrName);
    m_pLineEditLocalRegPassword = named(new Loomkit::CFancyPasswordLineEdit(page_2), "m_pLineEditLocalRegPassword");
    fixField(m_pLineEditLocalRegPassword);
    m_pLineEditLocalRegPassword->setEchoMode(QLineEdit::Password);
    verticalLayout_2->addWidget(m_pLineEditLocalRegPassword);
    // The strength row nests the four bars in a layout of their own, with the strength word to
    // their right.
    horizontalLayout_5 = new QHBoxLayout();
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    // The order from left to right matters: showPasswordLevel lights the bars starting with the
    // first. Together they are 4 times 47, or 188 pixels wide without spacing.
    m_pLocalUsrPwdLevel1 = strengthBar(page_2, "m_pLocalUsrPwdLevel1");
    m_pLocalUsrPwdLevel2 = strengthBar(page_2, "m_pLocalUsrPwdLevel2");
    m_pLocalUsrPwdLevel3 = strengthBar(page_2, "m_pLocalUsrPwdLevel3");
    m_pLocalUsrPwdLevel4 = strengthBar(page_2, "m_pLocalUsrPwdLevel4");
    for (QLabel* pBar : {m_pLocalUsrPwdLevel1, m_pLocalUsrPwdLevel2, m_pLocalUsrPwdLevel3, m_pLocalUsrPwdLevel4})
        horizontalLayout_4->addWidget(pBar);
    horizontalLayout_5->addLayout(horizontalLayout_4);
    m_labelLocalPwdLevel = named(new QLabel(page_2), "m_labelLocalPwdLevel");
    m_labelLocalPwdLevel->setFixedHeight(20);
    // Keeps some room for the word while it is empty, which is the case until a password is typed.
    m_labelLocalPwdLevel->setMinimumWidth(40);
    // If the system lacks this font family, Qt picks a substitute.
    QFont levelFont(QStringLiteral("微软雅黑"), 12);
    levelFont.setKerning(true);
    m_labelLocalPwdLevel->setFont(levelFont);
    // The text is shown literally and not examined for rich text markup.
    m_labelLocalPwdLevel->setTextFormat(Qt::PlainText);
    m_labelLocalPwdLevel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_5->addWidget(m_labelLocalPwdLevel);
    verticalLayout_2->addLayout(horizontalLayout_5);
    m_pLineEditLocalRegConfirmPassword =
        named(new Loomkit::CFancyPasswordLineEdit(page_2), "m_pLineEditLocalRegConfirmPassword");
    fixField(m_pLineEditLocalRegConfirmPassword);
    m_pLineEditLocalRegConfirmPassword->setEchoMode(QLineEdit::Password);
    verticalLayout_2->addWidget(m_pLineEditLocalRegConfirmPassword);
    horizontalLayout_6 = new QHBoxLayout();
    horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
    m_pSavePwdReg = named(new Loomkit::CCheckBox(page_2), "m_pSavePwdReg");
    m_pSavePwdReg->setMinimumSize(160, 24);
    horizontalLayout_6->addWidget(m_pSavePwdReg);
    verticalLayout_2->addLayout(horizontalLayout_6);
    m_pAutoLoginReg = named(new Loomkit::CCheckBox(page_2), "m_pAutoLoginReg");
    m_pAutoLoginReg->setMinimumSize(93, 24);
    m_pAutoLoginReg->setFixedHeight(24);
    // Stays disabled until the save box above is ticked; the dialog's OnKeysConfigureChanged
    // enables it.
    m_pAutoLoginReg->setEnabled(false);
    verticalLayout_2->addWidget(m_pAutoLoginReg);
    m_pBtnReg = named(new Loomkit::CCommandButton(page_2), "m_pBtnReg");
    styleActionButton(m_pBtnReg);
    verticalLayout_2->addWidget(m_pBtnReg);
    stackedWidget->addWidget(page_2);

    // Absorbs the spare height, so the progress bar sits at the bottom edge of the column.
    pRightColumn->addStretch();
    m_pProgressBar = named(new QProgressBar(page), "m_pProgressBar");
    m_pProgressBar->setFixedHeight(4);
    m_pProgressBar->setValue(0);
    m_pProgressBar->setTextVisible(false);
    // Hidden until a registration or the start-up has progress to show; a hidden widget takes no
    // space in the layout.
    m_pProgressBar->hide();
    pRightColumn->addWidget(m_pProgressBar);

    m_pStackedWidgetInterface->addWidget(page);
    // The port form is the second outer page and is built here with the rest, so the dialog can
    // connect to its signals before it is ever shown.
    m_pPortConfig = named(new PortConfig(), "m_pPortConfig");
    m_pStackedWidgetInterface->addWidget(m_pPortConfig);

    // Must follow the creation of all widgets, because retranslateUi uses their pointers without
    // checking them.
    retranslateUi(pDialog);
    // Both stacks start on their login page; the dialog later switches by page pointer, not by
    // index, so the order of addWidget calls is not relied on there.
    m_pStackedWidgetInterface->setCurrentWidget(page);
    stackedWidget->setCurrentWidget(page_0);
}

// Sets every visible text in one place, so it can be run again after a change of language. That
// also resets both name fields to "admin", which is an account name and therefore not translated.
void UserLoginWidget::retranslateUi(QDialog* pDialog)
{
    // Looks texts up under the context "UserLoginWidget". The source strings are the lookup keys:
    // a changed string finds no translation until the translation files follow, and is shown as
    // written.
    const auto tr = [](const char* szText) { return QCoreApplication::translate("UserLoginWidget", szText); };
    pDialog->setWindowTitle(tr("Login"));
    m_pLineEditUserName->setText(QStringLiteral("admin"));
    m_pLineEditLocalRegUsrName->setText(QStringLiteral("admin"));
    m_pSavePwd->setText(tr("Save Password"));
    m_pAutoLogin->setText(tr("Auto Login"));
    m_pSavePwdReg->setText(tr("Save Password"));
    m_pAutoLoginReg->setText(tr("Auto Login"));
    pushButtonPortConfig->setText(tr("ServerConfEqpoEfqw"));
    pLoginBtn->setText(tr("Login"));
    m_pBtnReg->setText(tr("register"));
}

} // namespace Ui
} // namespace Velmora
