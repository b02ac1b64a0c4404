#pragma once
#include <Loomkit/CMenu.h>

class QAction;
class QActionGroup;

namespace Velmora {

// The title bar's help menu: first-use guide, user manual (F1), open-source
// licences, about box, and the interface languages offered by the client
// settings. Choosing another language stores it in Setup.xml for the next
// start; the running client keeps its language and the check mark stays on
// it. Owns its entries and the language group. GUI thread only.
class CHelpMenu : public Loomkit::CMenu
{
    Q_OBJECT
public:
    explicit CHelpMenu(QWidget* pParent = nullptr);
    ~CHelpMenu() override;

public slots:
    void OnOpenUserManual();
    void OnAbout();
    void OnOpenSourceLicense();
    void onOpenGuide();
    void onLanguageTriggered(QAction* pAct);

private:
    void addLanguageMenu();
    // Checks the entry of the language in effect, or none when it is not offered.
    void markCurrentLanguage();
    void showToast(const QString& strText);
    // The window that holds the menu's button; dialogs of the menu are parented on it.
    QWidget* hostWindow();

    QActionGroup* m_pLanguageGroup = nullptr;
};

} // namespace Velmora
