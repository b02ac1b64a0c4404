#pragma once
// Private to the program browser: the widgets of its form.

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace Loomkit {
class CComboBox;
class CIconToolButton;
class CLineEdit;
class CRangeDateTimeEdit;
class CSearchLineEdit;
class CSecondaryButton;
class CToolPushButton;
} // namespace Loomkit

namespace Datacourt {
class CTableViewWithStatus;
}

namespace Velmora {

// The form of CProgramMultiPageWidget: builds every widget as a child of the
// browser with its object name, size and text (context
// "CProgramMultiPageWidget"). The browser owns the widgets through Qt's
// parent tree; the form only points at them. GUI thread.
class CProgramMultiPageForm
{
public:
    void setupUi(QWidget* pWidget);
    void retranslateUi(QWidget* pWidget);

    QVBoxLayout* verticalLayout_2 = nullptr;
    QFrame* topFrame = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    Loomkit::CToolPushButton* deleteButton = nullptr;
    QLabel* label = nullptr;
    Loomkit::CComboBox* resolutionComboBox = nullptr;
    QLabel* label_2 = nullptr;
    Loomkit::CRangeDateTimeEdit* modTimeEdit = nullptr;
    Loomkit::CSearchLineEdit* searchBox = nullptr;
    Loomkit::CSecondaryButton* pushButtonReset = nullptr;
    Loomkit::CIconToolButton* displayModeBtn = nullptr;
    QFrame* bottomFrame = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* programTableWidget = nullptr;
    QGridLayout* gridLayout = nullptr;
    Datacourt::CTableViewWithStatus* programTableView = nullptr;
    QFrame* pageControlFrame = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* sumLabel = nullptr;
    Loomkit::CComboBox* itemPerPageComboBox = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    Loomkit::CIconToolButton* homePageBtn = nullptr;
    Loomkit::CIconToolButton* previousPageBtn = nullptr;
    Loomkit::CIconToolButton* nextPageBtn = nullptr;
    Loomkit::CIconToolButton* lastPageBtn = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QLabel* goLabel = nullptr;
    Loomkit::CLineEdit* pageNumberEdit = nullptr;
    QLabel* totalPageLabel = nullptr;
};

} // namespace Velmora
