/*
 * A menu without window frame and drop shadow; the flags are added to those QMenu has already set.
 */
#include <Loomkit/CMenu.h>

namespace Loomkit {

CMenu::CMenu(QWidget* pParent) : QMenu(pParent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
}

CMenu::CMenu(const QString& strText, QWidget* pParent) : QMenu(strText, pParent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
}

} // namespace Loomkit
