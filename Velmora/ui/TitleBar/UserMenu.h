#pragma once
#include <Loomkit/CMenu.h>

namespace Velmora {

// The title bar's account menu: changes the login password or the automatic
// login of the logged-in account through their modal dialogs. GUI thread only.
class UserMenu : public Loomkit::CMenu
{
    Q_OBJECT
public:
    explicit UserMenu(QWidget* pParent = nullptr);
    ~UserMenu() override;

public slots:
    void onModifyLoginPassword();
    void onModifyAutoLogin();

private:
    QWidget* hostWindow();
};

} // namespace Velmora
