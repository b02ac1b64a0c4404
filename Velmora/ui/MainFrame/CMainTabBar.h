#pragma once
#include <QTabBar>

namespace Velmora {

// The tab bar of the main window's page strip. Its tool tips are shown as
// plain text: tab titles are names that come from plug-ins and must never
// be read as markup. GUI thread only.
class CMainTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit CMainTabBar(QWidget* parent = nullptr);
    ~CMainTabBar() override;

protected:
    bool event(QEvent* pEvent) override;
};

} // namespace Velmora
