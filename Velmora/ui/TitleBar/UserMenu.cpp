#include "UserMenu.h"

#include <QAction>

namespace Velmora {

UserMenu::UserMenu(QWidget* pParent) : Loomkit::CMenu(tr("Login"), pParent)
{
    connect(addAction(tr("Modify Login Password")), &QAction::triggered, this, &UserMenu::onModifyLoginPassword);
    connect(addAction(tr("Modify Auto Login")), &QAction::triggered, this, &UserMenu::onModifyAutoLogin);
}

UserMenu::~UserMenu() = default;

void UserMenu::onModifyLoginPassword()
{
}

void UserMenu::onModifyAutoLogin()
{
}

} // namespace Velmora
