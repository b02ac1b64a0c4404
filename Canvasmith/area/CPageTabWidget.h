// The strip of page tabs above the page canvas: one fixed-width tab per
// page in page order, the add button after the tabs and, at the right end,
// the page menu ("DetailMenu") that lists every page. When the tabs no
// longer fit, the bar shows as many whole tabs as fit and the page menu
// button appears. Action i of the page menu belongs to tab i and has its
// text; the current tab's action carries the check mark.
//
// The strip only shows tabs and reports the operator's actions; the
// program area owns the pages and inserts tabs only at the end. GUI thread.
#pragma once
#include <QWidget>

#include <memory>

class QGridLayout;
class QHBoxLayout;
class QFrame;
class QMenu;
class QScrollArea;

namespace Loomkit {
class CIconToolButton;
}

namespace Canvasmith {

class CCustomTabStyle;
class CPageTabBar;

class CPageTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPageTabWidget(QWidget* pParent = nullptr);
    ~CPageTabWidget() override;

    // Inserts a tab (the text is its tool tip too) and appends its page menu
    // action; answers iIndex.
    int insertTab(int iIndex, const QString& strText);
    // Also removes the page menu action at iIndex when there is one.
    void removeTab(int iIndex);
    void setTabText(int iIndex, const QString& strText);
    int currentIndex() const;
    void setCurrentIndex(int iIndex);
    // Fixes the bar's width: all tabs when they fit into the available
    // width (the page menu button hidden), else the whole tabs that fit.
    void updateTabBarWidth();

    CPageTabBar* tabBar() const { return m_pTabBar; }
    QMenu* pageMenu() const { return m_pPageMenu; }

signals:
    // The program area shows that page.
    void signalCurrentTabChanged(int iIndex);
    void signalTabCloseRequested(int iIndex);
    void signalTabMoved(int iFrom, int iTo);
    void signalAddTabClicked();

public slots:
    void onCurrentTabChanged(int iIndex);
    void onTabMoved(int iFrom, int iTo);
    void onMenuClicked();

protected:
    void showEvent(QShowEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void setupUi();
    void updateAvailableWidth();

    QGridLayout* m_pGridLayout = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pScrollAreaWidgetContents = nullptr;
    QHBoxLayout* m_pHorizontalLayout2 = nullptr;
    QFrame* m_pTabFrame = nullptr;
    QHBoxLayout* m_pHorizontalLayout = nullptr;
    Loomkit::CIconToolButton* m_pAddPageBtn = nullptr;
    Loomkit::CIconToolButton* m_pDetailBtn = nullptr;

    bool m_bFirstShowPending = true;
    int m_iAvailableWidth = 0;
    CPageTabBar* m_pTabBar = nullptr;
    QMenu* m_pPageMenu = nullptr;
    std::unique_ptr<CCustomTabStyle> m_pTabStyle;
};

} // namespace Canvasmith
