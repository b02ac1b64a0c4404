// The collapsible panel under the page canvas titled "Window List": the
// window list of the current page (CProgramWindowListWidget) on the left
// and the play-item list of its selected window on the right. The program
// area owns the panel, clears it when it loads a program or applies a page
// template and binds it to the current page's model. GUI thread.
#pragma once
#include <QWidget>

#include <memory>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace Canvasmith {

class CPageDataContainer;
class CPlayItemListWidget;
class CProgramWindowListWidget;

class CWindowListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CWindowListWidget(QWidget* pParent = nullptr);
    ~CWindowListWidget() override;

    // Empties both lists.
    void clear();
    void setPageDataContainer(const std::weak_ptr<CPageDataContainer>& pPage, bool bForce);

    CProgramWindowListWidget* windowList() const { return m_pProgramWindowListWidget; }
    CPlayItemListWidget* playItemList() const { return m_pPlayItemListWidget; }

public slots:
    // The content is shown exactly while the collapse button is not checked.
    void onCollapseButtonClicked();

private:
    void setupUi();

    QVBoxLayout* m_pVerticalLayout4 = nullptr;
    QHBoxLayout* m_pHorizontalLayout2 = nullptr;
    QToolButton* m_pCollapseButton = nullptr;
    QWidget* m_pWidget = nullptr;
    QVBoxLayout* m_pVerticalLayout3 = nullptr;
    QLabel* m_pWindowListTitle = nullptr;
    QFrame* m_pHorizontalLine = nullptr;
    QWidget* m_pViewContainerWidget = nullptr;
    QHBoxLayout* m_pHorizontalLayout = nullptr;
    CProgramWindowListWidget* m_pProgramWindowListWidget = nullptr;
    QFrame* m_pVerticalLine = nullptr;
    CPlayItemListWidget* m_pPlayItemListWidget = nullptr;
};

} // namespace Canvasmith
