// The page pane's form: its nineteen widgets and layouts, built in code.
// Captions are translated in the context "CPagePropertyWidget". GUI thread.
#pragma once

class QGridLayout;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QWidget;

namespace Loomkit {
class CComboBox;
class CLineEdit;
class CSpinBox;
} // namespace Loomkit

namespace Datacourt {
class CColorLabel;
class CSelectPictureLineEdit;
} // namespace Datacourt

namespace Canvasmith {

class CPagePropertyForm
{
public:
    // Builds the widgets as children of the pane.
    void setupUi(QWidget* pPane);
    void retranslateUi(QWidget* pPane);

    QGridLayout* gridLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QLabel* pagePropertyTitle = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* pageNameTitle = nullptr;
    Loomkit::CLineEdit* pageNameLineEdit = nullptr;
    QLabel* bgColorTitle = nullptr;
    Datacourt::CColorLabel* bgColorLabel = nullptr;
    QLabel* bgPictureTitle = nullptr;
    QLabel* durationTypeTitle = nullptr;
    Loomkit::CComboBox* durationTypeComboBox = nullptr;
    QLabel* playDurationTitle = nullptr;
    Loomkit::CSpinBox* playDurationSpinBox = nullptr;
    QLabel* playTimesTitle = nullptr;
    Loomkit::CSpinBox* playTimesSpinBox = nullptr;
    Datacourt::CSelectPictureLineEdit* bgPictureLineEdit = nullptr;
};

} // namespace Canvasmith
