/*
 * Answers tool tip events itself and leaves all others to QTabBar, escaping each tip so that
 * markup in it is shown as typed.
 */
#include "CMainTabBar.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

namespace Velmora {

CMainTabBar::CMainTabBar(QWidget* parent) : QTabBar(parent)
{
}

CMainTabBar::~CMainTabBar() = default;

bool CMainTabBar::event(QEvent* pEvent)
{
    if (pEvent->type() != QEvent::ToolTip)
        return QTabBar::event(pEvent);
    auto* pHelp = static_cast<QHelpEvent*>(pEvent);
    const int nIndex = tabAt(pHelp->pos());
    const QString strTip = nIndex >= 0 ? tabToolTip(nIndex) : QString();
    // Outside the tabs the index is -1 and the text empty, so a tip still showing is hidden.
    if (strTip.isEmpty()) {
        QToolTip::hideText();
        pEvent->ignore();
        return true;
    }
    QToolTip::showText(pHelp->globalPos(), Qt::convertFromPlainText(strTip, Qt::WhiteSpaceNormal), this,
                       tabRect(nIndex));
    return true;
}

} // namespace Velmora
