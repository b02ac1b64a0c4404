#pragma once
#include <QMap>
#include <QMutex>
#include <QTabWidget>
#include <QVariant>

namespace Velmora {

// The main window's strip of page tabs. It only draws the tabs and keeps,
// per tab, the page id given to AddTab; the pages themselves live in the
// main window's page stack. Each tab owns an empty hidden placeholder.
// Tabs are never removed, so an index and its data stay together.
// GUI thread only.
class CMainTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    static constexpr int kIconSize = 28;

    explicit CMainTabWidget(QWidget* parent = nullptr);
    ~CMainTabWidget() override;

    // Adds a tab showing the whole title (shortened at the right only when
    // the strip has no room for every tab), with the whole title as tool
    // tip; returns its index.
    int AddTab(const QIcon& icon, const QString& title, const QVariant& data);
    // The data given to AddTab for the index; invalid for any other index.
    QVariant GetTabData(int index) const;

private:
    QMap<int, QVariant> m_mapTabData;
    QMutex m_mutex; // guards the writes of AddTab
};

} // namespace Velmora
