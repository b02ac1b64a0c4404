#include <Loomkit/CLanguageMenu.h>

#include <QActionGroup>

namespace Loomkit {

CLanguageMenu::CLanguageMenu(QWidget* pParent) : CLanguageMenu(QString(), pParent)
{
}

CLanguageMenu::CLanguageMenu(const QString& strTitle, QWidget* pParent) : CMenu(strTitle, pParent)
{
    m_pGroup = new QActionGroup(this);
    m_pGroup->setExclusive(true);
}

QAction* CLanguageMenu::AddLanguageAction(const QString& strPicture, const QVariant& data, const QString& strText)
{
    QAction* pAction = addAction(QIcon(strPicture), strText);
    pAction->setCheckable(true);
    pAction->setData(data);
    m_pGroup->addAction(pAction);
    return pAction;
}

QActionGroup* CLanguageMenu::GetActionGroup() const
{
    return m_pGroup;
}

} // namespace Loomkit
