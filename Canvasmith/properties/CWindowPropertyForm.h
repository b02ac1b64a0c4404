// The window pane's form: the controls of every window kind at once, built
// in code, section after section in one grid of a scroll area. Captions are
// translated in the context "CWindowPropertyWidget". GUI thread.
#pragma once

// Forward declarations are enough because the form stores only pointers. A source file that calls
// into a widget has to include its real header, as CWindowPropertyWidget.cpp does.
class QButtonGroup;
class QFrame;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

namespace Loomkit {
class CCheckBox;
class CComboBox;
class CDateTimeEdit;
class CLineEdit;
class CSpinBox;
class CToolPushButton;
} // namespace Loomkit

namespace Datacourt {
class CColorLabel;
class CSelectPictureLineEdit;
class CVLMValidatePasswordLineEdit;
} // namespace Datacourt

namespace Canvasmith {

// A plain set of pointers without logic of its own. All of them are null until setupUi has run, so
// the pane calls it before it touches any member. The widgets become children of the pane and Qt
// deletes them with it; the form must not delete them and its pointers must not be used after the
// pane is gone.
class CWindowPropertyForm
{
public:
    // Builds the widgets as children of the pane.
    void setupUi(QWidget* pPane);
    void retranslateUi(QWidget* pPane);

    QGridLayout* gridLayout_16 = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QGridLayout* gridLayout_12 = nullptr;

    // Window
    QLabel* windowPropertyTitle = nullptr;
    QLabel* windowNameTitle = nullptr;
    // Display only: the pane makes it read-only and connects none of its signals.
    Loomkit::CLineEdit* windowNameLineEdit = nullptr;
    QLabel* windowPositionTitle = nullptr;
    // Position and size report through one shared slot, and keyboard tracking is off for these
    // four boxes, so typing 1920 gives one change instead of one per digit.
    Loomkit::CSpinBox* windowPositionXSpinBox = nullptr;
    Loomkit::CSpinBox* windowPositionYSpinBox = nullptr;
    QLabel* windowPositionXTitle = nullptr;
    QLabel* windowPositionYTitle = nullptr;
    QLabel* windowSizeTitle = nullptr;
    Loomkit::CSpinBox* windowWidthSpinBox = nullptr;
    Loomkit::CSpinBox* windowHeightSpinBox = nullptr;
    QLabel* windowWidthTitle = nullptr;
    QLabel* windowHeightTitle = nullptr;
    QLabel* windowTypeTitle = nullptr;
    // Item data holds the PopupType value. Rows follow the capability's order, so look an entry up
    // by its data and not by its row.
    Loomkit::CComboBox* windowTypeComboBox = nullptr;
    QLabel* materialTitle = nullptr;
    Datacourt::CSelectPictureLineEdit* materialLineEdit = nullptr;
    QLabel* labelStatus = nullptr;
    // Id 0 in the pane's status button group; the abnormal button has id 1. The slot behind the
    // group receives only this id.
    QPushButton* m_pNormalBtn = nullptr;
    QPushButton* m_pAbnormalBtn = nullptr;
    QLabel* bgPictureTitle = nullptr;
    Datacourt::CSelectPictureLineEdit* bgPictureLineEdit = nullptr;
    QLabel* bgAlarmPictureTitle = nullptr;
    // Uses the same select and clear slots as bgPictureLineEdit, but is shown with the event rows
    // and not by the background picture bit.
    Datacourt::CSelectPictureLineEdit* bgAlarmPictureLineEdit = nullptr;

    // Touch jump
    QLabel* eventTypeTitle = nullptr;
    QLabel* switchingMethodTitle = nullptr;
    Loomkit::CComboBox* switchingMethodComboBox = nullptr;
    QLabel* switchToTitle = nullptr;
    Loomkit::CComboBox* switchToComboBox = nullptr;

    // Play items
    QLabel* playPropertyTitle = nullptr;
    QLabel* durationTypeTitle = nullptr;
    // Not filled together with the other capability combo boxes: the pane only stores the offered
    // words when it is constructed.
    Loomkit::CComboBox* durationTypeComboBox = nullptr;
    QLabel* playDurationTitle = nullptr;
    Loomkit::CSpinBox* playDurationSpinBox = nullptr;
    QLabel* pageTimeTitle = nullptr;
    Loomkit::CSpinBox* pageTimeSpinBox = nullptr;
    QLabel* switchEffectTitle = nullptr;
    Loomkit::CComboBox* switchEffectComboBox = nullptr;
    QLabel* muteTitle = nullptr;
    // Sits beside muteTitle. The row needs both the window's sound bit and the audio capability.
    Loomkit::CCheckBox* enableAudioCheckBox = nullptr;
    QLabel* scrollingDirectionTitle = nullptr;
    // Declared with the play items, yet shown and hidden with the text rows, as is the scrolling
    // speed.
    Loomkit::CComboBox* scrollingDirectionComboBox = nullptr;
    QLabel* scrollingSpeedTitle = nullptr;
    Loomkit::CSpinBox* scrollingSpeedSpinBox = nullptr;

    // Text
    QLabel* textPropertyTitle = nullptr;
    QLabel* fontSizeTitle = nullptr;
    Loomkit::CSpinBox* fontSizeSpinBox = nullptr;
    QLabel* fontColorTitle = nullptr;
    Datacourt::CColorLabel* fontColorLabel = nullptr;
    QLabel* bgColorTitle = nullptr;
    Datacourt::CColorLabel* bgColorLabel = nullptr;
    QLabel* backgroundTransparencyTitle = nullptr;
    // Holds percent, while the capability states its maximum on a scale of 255.
    Loomkit::CSpinBox* backgroundTransparencySpinBox = nullptr;

    // Event window
    QLabel* eventPropertyTitle = nullptr;
    QLabel* nvrTitle = nullptr;
    Loomkit::CCheckBox* enableNVR = nullptr;
    QLabel* ipTypeLabel = nullptr;
    Loomkit::CComboBox* ipTypeComboBox = nullptr;
    // The pane replaces this caption after setupUi with one joined from two translated words.
    QLabel* ipAddressLabel = nullptr;
    Loomkit::CLineEdit* ipAddressLineEdit = nullptr;
    QLabel* portNumberLabel = nullptr;
    Loomkit::CLineEdit* portNumberLineEdit = nullptr;
    QLabel* userNameLabel = nullptr;
    Loomkit::CLineEdit* userNameLineEdit = nullptr;
    QLabel* passwordLabel = nullptr;
    Datacourt::CVLMValidatePasswordLineEdit* passwordLineEdit = nullptr;
    QLabel* channelSelectTitle = nullptr;
    // Has the type of the password field but is switched to normal echo, since it takes a channel
    // list such as 7,17.
    Datacourt::CVLMValidatePasswordLineEdit* channelSelectLineEdit = nullptr;
    QLabel* maxCountLabel = nullptr;
    Loomkit::CLineEdit* maxCountLineEdit = nullptr;
    QLabel* labelVoicePrompt = nullptr;
    // The event group toggles this frame and labelVoicePrompt, but names none of the mask, term
    // and people count widgets below.
    QFrame* frameVoicePrompt = nullptr;
    QGridLayout* voicePromptLayout = nullptr;
    QLabel* labelMask = nullptr;
    Loomkit::CCheckBox* enableMask = nullptr;
    QLabel* lableMaskAudioPath = nullptr;
    // The three audio path edits each have their own select slot but share one clear slot.
    Datacourt::CSelectPictureLineEdit* MaskAudioPath = nullptr;
    Loomkit::CToolPushButton* toolButtonMaskAudio = nullptr;
    QLabel* labelTerm = nullptr;
    Loomkit::CCheckBox* enableTerm = nullptr;
    QLabel* labeltermPath = nullptr;
    Datacourt::CSelectPictureLineEdit* termAudioPath = nullptr;
    Loomkit::CToolPushButton* toolButtonTermAudio = nullptr;
    QLabel* label_9 = nullptr;
    Loomkit::CCheckBox* enablePeopleCount = nullptr;
    QLabel* labelPeopleAudioPath = nullptr;
    Datacourt::CSelectPictureLineEdit* peopleAudioPath = nullptr;
    Loomkit::CToolPushButton* toolButtonPeopleAudio = nullptr;

    // Content settings of clock, countdown and event windows
    QLabel* contentSettingsTitle = nullptr;
    QLabel* layoutStyleTitle = nullptr;
    Loomkit::CComboBox* layoutStyleComboBox = nullptr;
    QToolButton* saveTemplateBtn = nullptr;
    QLabel* terminationTimeTitle = nullptr;
    Loomkit::CDateTimeEdit* terminationDateTimeEdit = nullptr;
    QLabel* unitTitle = nullptr;
    Loomkit::CComboBox* unitComboBox = nullptr;
    // Reports both a changed selection and a changed item, so code that fills or edits the list
    // has to expect itemChanged as well as user input.
    QListWidget* contentListWidget = nullptr;
    QLabel* clockStyleTitle = nullptr;
    Loomkit::CComboBox* clockStyleComboBox = nullptr;
    QLabel* SubwindowIconTitle = nullptr;
    Datacourt::CSelectPictureLineEdit* IconPicSelectLineEdit = nullptr;
    QLabel* contentFontSizeTitle = nullptr;
    // Its range is fixed at 10 to 400 in the pane and does not come from the capability, unlike
    // that of fontSizeSpinBox.
    Loomkit::CSpinBox* contentFontSizeSpinBox = nullptr;
    QLabel* contentFontColorTitle = nullptr;
    Datacourt::CColorLabel* contentFontColorLabel = nullptr;
    QLabel* contentFontAlarmColorTitle = nullptr;
    Datacourt::CColorLabel* contentAlarmFontColorLabel = nullptr;
    QLabel* contentBackColorTitle = nullptr;
    Datacourt::CColorLabel* contentBackColorLabel = nullptr;
    QLabel* contentPositionTitle = nullptr;
    Loomkit::CSpinBox* contentPositionXSpinBox = nullptr;
    Loomkit::CSpinBox* contentPositionYSpinBox = nullptr;
    QLabel* contentPositionXTitle = nullptr;
    QLabel* contentPositionYTitle = nullptr;
    QLabel* contentSizeTitle = nullptr;
    Loomkit::CSpinBox* contentWidthSpinBox = nullptr;
    Loomkit::CSpinBox* contentHeightSpinBox = nullptr;
    QLabel* contentWidthTitle = nullptr;
    QLabel* contentHeightTitle = nullptr;
};

} // namespace Canvasmith
