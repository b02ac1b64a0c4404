#include "UserMenu.h"

#include "ui/Account/ModifyAutoLoginDlg.h"
#include "ui/Account/ModifyPasswordDlg.h"

#include <Loomkit/LoomkitWindow.h>

#include <QAction>

namespace Velmora {

UserMenu::UserMenu(QWidget* pParent) : Loomkit::CMenu(tr("Login"), pParent)
{
    connect(addAction(tr("Modify Login Password")), &QAction::triggered, this, &UserMenu::onModifyLoginPassword);
    connect(addAction(tr("Modify Auto Login")), &QAction::triggered, this, &UserMenu::onModifyAutoLogin);
}

UserMenu::~UserMenu() = default;

QWidget* UserMenu::hostWindow()
{
    // The menu is a pop-up window of its own; dialogs belong to the window that holds the menu's button.
    return Loomkit::GetIndependentWindow(parentWidget() ? parentWidget() : this);
}

void UserMenu::onModifyLoginPassword()
{
    ModifyPasswordDlg dialog(hostWindow());
    dialog.exec();
}

void UserMenu::onModifyAutoLogin()
{
    ModifyAutoLoginDlg dialog(hostWindow());
    dialog.exec();
}

} // namespace Velmora
