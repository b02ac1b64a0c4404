// Styled menu (translucent rounded pop-up). Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CMenu). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QMenu>

namespace Loomkit {

class LOOMKIT_EXPORT CMenu : public QMenu
{
    Q_OBJECT
public:
    explicit CMenu(QWidget* pParent = nullptr);
    explicit CMenu(const QString& strText, QWidget* pParent = nullptr);
};

} // namespace Loomkit
