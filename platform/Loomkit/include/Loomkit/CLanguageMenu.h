// Menu of languages: checkable actions in one exclusive action group
// (connect the group's triggered(QAction*)), each shown by its picture; the
// checked entry's picture carries a check badge. GUI thread.
#pragma once
#include <Loomkit/CMenu.h>

class QActionGroup;

namespace Loomkit {

class LOOMKIT_EXPORT CLanguageMenu : public CMenu
{
    Q_OBJECT
public:
    explicit CLanguageMenu(QWidget* pParent = nullptr);
    explicit CLanguageMenu(const QString& strTitle, QWidget* pParent = nullptr);

    // An action showing a picture (the language's name drawn as an image)
    // and an optional text, carrying data.
    QAction* AddLanguageAction(const QString& strPicture, const QVariant& data, const QString& strText = QString());
    QActionGroup* GetActionGroup() const;

private:
    QActionGroup* m_pGroup = nullptr;
};

} // namespace Loomkit
