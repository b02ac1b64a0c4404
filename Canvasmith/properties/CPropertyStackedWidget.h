// The property area: the collapsible column beside the page canvas with the
// page pane (stack index 0) and the window pane (index 1), and a 9-pixel
// collapse button on its left edge.
//
// The program area creates it with itself as parent and binds it to the
// current page's model on every page load and switch. From then on the area
// follows that page model by itself: no selected window shows the page
// pane; otherwise the window pane is bound to the first selected window (in
// the order the page model sent) and shown; a type change of that window
// re-binds the window pane. The area owns both panes and edits nothing
// itself; it holds the page model only weakly. GUI thread.
#pragma once
#include <Datacourt/ProgramWindowType.h>

#include <QWidget>

#include <memory>
#include <vector>

class QHBoxLayout;
class QStackedWidget;
class QToolButton;

namespace Canvasmith {

class CPageDataContainer;
class CPagePropertyWidget;
class CWindowPropertyWidget;

class CPropertyStackedWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertyStackedWidget(QWidget* pParent = nullptr);
    ~CPropertyStackedWidget() override;

    // Binds the area to a page model and shows the page pane; an expired
    // reference changes nothing.
    void setPageDataContainer(const std::weak_ptr<CPageDataContainer>& pPage);
    CPagePropertyWidget* pagePropertyWidget() const { return m_pPagePropertyWidget; }
    CWindowPropertyWidget* windowPropertyWidget() const { return m_pWindowPropertyWidget; }
    void setCurrentIndex(int iIndex);

public slots:
    void onCollapseButtonClicked();
    void onSelectedWindowChanged(const std::vector<int>& vsSelectedWindowIndex);
    void onChangeToOtherWindow(int iWindowIndex, Datacourt::ProgramWindowType::Type enumProgramWindowType);

private:
    void setupUi();
    void retranslateUi();
    // Binds the window pane to the window at that list index, when it lives.
    void bindWindow(int iWindowIndex);

    QHBoxLayout* m_pHorizontalLayout = nullptr;
    QToolButton* m_pCollapseButton = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    CPagePropertyWidget* m_pPagePropertyWidget = nullptr;
    CWindowPropertyWidget* m_pWindowPropertyWidget = nullptr;
    std::weak_ptr<CPageDataContainer> m_pPageDataContainer;
    std::vector<int> m_vsSelectedWindowIndex;
};

} // namespace Canvasmith
