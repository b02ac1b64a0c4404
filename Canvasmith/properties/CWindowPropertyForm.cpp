/*
 * Builds the widgets of the window property pane in code and gives them their texts. setupUi
 * creates a scroll area with a single grid and fills it from top to bottom through RowBuilder,
 * whose row counter makes the order of the calls the order on screen. The widgets are stored in
 * the form's members for the code that uses the pane, while Qt's parent-child tree under the pane
 * owns them. retranslateUi works on those members, so it can run again after a language change but
 * not before setupUi. Entries, value ranges and signal connections are not set up here.
 */
#include "properties/CWindowPropertyForm.h"

#include <Datacourt/CColorLabel.h>
#include <Datacourt/CSelectPictureLineEdit.h>
#include <Datacourt/CVLMValidatePasswordLineEdit.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CToolPushButton.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace Canvasmith {

namespace {

// Fills one grid row after the other: column 0 holds the captions, columns
// 1 and 2 the controls.
class RowBuilder
{
public:
    // Owns neither pointer. pParent must be the widget that pGrid lays out, since new widgets
    // become its children and share its visibility and lifetime.
    RowBuilder(QWidget* pParent, QGridLayout* pGrid) : m_pParent(pParent), m_pGrid(pGrid) { }

    // Creates a child widget without placing it in the grid; one of the row methods has to do
    // that. Creation order is also Qt's default tab order, so moving a make call can change how
    // the Tab key walks through the pane.
    template<class T>
    T* make(const char* pszName, int nWidth, int nHeight)
    {
        auto* pWidget = new T(m_pParent);
        pWidget->setObjectName(QString::fromLatin1(pszName));
        // Width 0 means no fixed size, and the height is then ignored too. makeWide, section and
        // caption rely on this to set their own limits.
        if (nWidth > 0)
            pWidget->setFixedSize(nWidth, nHeight);
        return pWidget;
    }
    // A field 120 to 240 wide.
    template<class T>
    T* makeWide(const char* pszName)
    {
        T* pWidget = make<T>(pszName, 0, 0);
        // The row methods place controls with AlignLeft, so such a field takes its size hint
        // within these limits instead of filling the cell.
        pWidget->setMinimumSize(120, 32);
        pWidget->setMaximumSize(240, 32);
        return pWidget;
    }

    QLabel* section(const char* pszName)
    {
        QLabel* pTitle = make<QLabel>(pszName, 0, 0);
        pTitle->setFixedHeight(20);
        // The counter is advanced after use: the title takes the current row and the next call
        // starts on the one below.
        m_pGrid->addWidget(pTitle, m_nRow++, 0, 1, 3);
        return pTitle;
    }
    QLabel* caption(const char* pszName)
    {
        QLabel* pCaption = make<QLabel>(pszName, 0, 0);
        pCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return pCaption;
    }
    // A caption and one control spanning both control columns.
    template<class T>
    T* row(QLabel*& pCaption, const char* pszCaption, T* pControl)
    {
        // The caption comes back through the reference and the control as the return value with
        // its own type, so one statement at the call site can fill both members.
        pCaption = caption(pszCaption);
        m_pGrid->addWidget(pCaption, m_nRow, 0);
        // The caption above used the same row; the increment belongs to the last widget of the
        // row, or caption and control would end up on different lines.
        m_pGrid->addWidget(pControl, m_nRow++, 1, 1, 2, Qt::AlignLeft);
        return pControl;
    }
    // A control without caption.
    void single(QWidget* pControl) { m_pGrid->addWidget(pControl, m_nRow++, 1, 1, 2, Qt::AlignLeft); }
    // A widget over the whole width.
    void full(QWidget* pWidget) { m_pGrid->addWidget(pWidget, m_nRow++, 0, 1, 3); }
    // A caption, two spin boxes (at least 56 x 32) and, under each, its small caption.
    void pair(QLabel*& pCaption, const char* pszCaption, Loomkit::CSpinBox*& pFirst, const char* pszFirst,
              Loomkit::CSpinBox*& pSecond, const char* pszSecond, QLabel*& pFirstTitle, const char* pszFirstTitle,
              QLabel*& pSecondTitle, const char* pszSecondTitle)
    {
        pCaption = caption(pszCaption);
        pFirst = make<Loomkit::CSpinBox>(pszFirst, 56, 32);
        pSecond = make<Loomkit::CSpinBox>(pszSecond, 56, 32);
        // Four digits (a 1920 or 3840 wide page) stay readable beside the arrows.
        const int nWidth = std::max(56, pFirst->fontMetrics().horizontalAdvance(QStringLiteral("8888")) + 40);
        // Overrides the width of 56 given to make and keeps the height of 32. If "8888" measures
        // 32 pixels, the boxes become 72 wide; if it measures 14, the sum is 54 and the minimum of
        // 56 applies. Both boxes get the width measured on the first, so the columns look even.
        pFirst->setFixedWidth(nWidth);
        pSecond->setFixedWidth(nWidth);
        pFirstTitle = make<QLabel>(pszFirstTitle, 0, 0);
        pSecondTitle = make<QLabel>(pszSecondTitle, 0, 0);
        pFirstTitle->setAlignment(Qt::AlignCenter);
        pSecondTitle->setAlignment(Qt::AlignCenter);
        m_pGrid->addWidget(pCaption, m_nRow, 0);
        m_pGrid->addWidget(pFirst, m_nRow, 1);
        // A pair uses two grid rows: the counter moves on here, after the second box, and again
        // after the small captions. Starting at row 2, the boxes are in row 2, their captions in
        // row 3, and the next control goes to row 4.
        m_pGrid->addWidget(pSecond, m_nRow++, 2);
        m_pGrid->addWidget(pFirstTitle, m_nRow, 1);
        m_pGrid->addWidget(pSecondTitle, m_nRow++, 2);
    }
    // For rows with more than one control beside the caption. The grid takes ownership of the
    // layout; the widgets in it already belong to the parent they were made with.
    void addRow(QWidget* pCaption, QLayout* pControls)
    {
        m_pGrid->addWidget(pCaption, m_nRow, 0);
        m_pGrid->addLayout(pControls, m_nRow++, 1, 1, 2);
    }
    // Gives the spare height to the empty row after the last one, so the rows above stay together
    // at the top. It reads the counter, so it has to be the final call on a builder.
    void stretch() { m_pGrid->setRowStretch(m_nRow, 1); }

private:
    QWidget* m_pParent;
    QGridLayout* m_pGrid;
    int m_nRow = 0;
};

} // namespace

// To be called once, on a pane that has no layout yet: Qt refuses a second layout on the same
// widget.
void CWindowPropertyForm::setupUi(QWidget* pPane)
{
    // A name the caller has already chosen is kept.
    if (pPane->objectName().isEmpty())
        pPane->setObjectName(QStringLiteral("CWindowPropertyWidget"));
    gridLayout_16 = new QGridLayout(pPane);
    gridLayout_16->setObjectName(QStringLiteral("gridLayout_16"));
    gridLayout_16->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(pPane);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setMinimumWidth(367);
    scrollArea->setMaximumWidth(1000);
    // Lets the contents follow the width of the scroll area. Without it they would stay at their
    // own size, and the stretching column below would have nothing to take up.
    scrollArea->setWidgetResizable(true);
    // Has no parent until setWidget at the end hands it to the scroll area, which then owns it and
    // everything built on it.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    gridLayout_12 = new QGridLayout(scrollAreaWidgetContents);
    gridLayout_12->setObjectName(QStringLiteral("gridLayout_12"));
    gridLayout_12->setSpacing(6);
    gridLayout_12->setContentsMargins(11, 11, 11, 11);
    // Column 3 holds no widget. It takes the spare width, so that the controls stay next to their
    // captions when the pane is wide.
    gridLayout_12->setColumnStretch(3, 1);

    RowBuilder b(scrollAreaWidgetContents, gridLayout_12);

    // From here on the order of the calls is the order on screen: this title is row 0, the name
    // row 1, the position rows 2 and 3, the size rows 4 and 5. A control inserted in between moves
    // the later ones down without any row number to adjust.
    windowPropertyTitle = b.section("windowPropertyTitle");
    windowNameLineEdit =
        b.row(windowNameTitle, "windowNameTitle", b.makeWide<Loomkit::CLineEdit>("windowNameLineEdit"));
    b.pair(windowPositionTitle, "windowPositionTitle", windowPositionXSpinBox, "windowPositionXSpinBox",
           windowPositionYSpinBox, "windowPositionYSpinBox", windowPositionXTitle, "windowPositionXTitle",
           windowPositionYTitle, "windowPositionYTitle");
    b.pair(windowSizeTitle, "windowSizeTitle", windowWidthSpinBox, "windowWidthSpinBox", windowHeightSpinBox,
           "windowHeightSpinBox", windowWidthTitle, "windowWidthTitle", windowHeightTitle, "windowHeightTitle");
    windowTypeComboBox =
        b.row(windowTypeTitle, "windowTypeTitle", b.makeWide<Loomkit::CComboBox>("windowTypeComboBox"));
    materialLineEdit =
        b.row(materialTitle, "materialTitle", b.makeWide<Datacourt::CSelectPictureLineEdit>("materialLineEdit"));
    {
        // Built by hand because row() takes a single control, and this line holds two buttons.
        labelStatus = b.caption("labelStatus");
        m_pNormalBtn = b.make<QPushButton>("m_pNormalBtn", 60, 32);
        m_pAbnormalBtn = b.make<QPushButton>("m_pAbnormalBtn", 60, 32);
        for (QPushButton* pButton : {m_pNormalBtn, m_pAbnormalBtn}) {
            pButton->setCheckable(true);
            // At least 60 wide; wider where the style's padding needs it.
            pButton->setMinimumWidth(60);
            // make fixed both width limits at 60; lifting the maximum lets a longer translation
            // widen the button, while the height stays fixed at 32.
            pButton->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        auto* pButtons = new QHBoxLayout();
        pButtons->addWidget(m_pNormalBtn);
        pButtons->addWidget(m_pAbnormalBtn);
        // Takes the rest of the line, so the two buttons keep to the left instead of being spread
        // over both control columns.
        pButtons->addStretch();
        b.addRow(labelStatus, pButtons);
    }
    bgPictureLineEdit = b.row(bgPictureTitle, "bgPictureTitle",
                              b.make<Datacourt::CSelectPictureLineEdit>("bgPictureLineEdit", 120, 32));
    bgAlarmPictureLineEdit = b.row(bgAlarmPictureTitle, "bgAlarmPictureTitle",
                                   b.make<Datacourt::CSelectPictureLineEdit>("bgAlarmPictureLineEdit", 120, 32));

    eventTypeTitle = b.section("eventTypeTitle");
    switchingMethodComboBox =
        b.row(switchingMethodTitle, "switchingMethodTitle", b.makeWide<Loomkit::CComboBox>("switchingMethodComboBox"));
    switchToComboBox = b.row(switchToTitle, "switchToTitle", b.makeWide<Loomkit::CComboBox>("switchToComboBox"));
    // Wide enough for "Window Jump" in the toolkit's font.
    switchingMethodComboBox->setMinimumWidth(150);
    // Raises the lower limit set by makeWide from 120 to 150; the upper one stays at 240.
    switchToComboBox->setMinimumWidth(150);

    playPropertyTitle = b.section("playPropertyTitle");
    durationTypeComboBox =
        b.row(durationTypeTitle, "durationTypeTitle", b.make<Loomkit::CComboBox>("durationTypeComboBox", 120, 32));
    playDurationSpinBox =
        b.row(playDurationTitle, "playDurationTitle", b.make<Loomkit::CSpinBox>("playDurationSpinBox", 120, 32));
    pageTimeSpinBox = b.row(pageTimeTitle, "pageTimeTitle", b.make<Loomkit::CSpinBox>("pageTimeSpinBox", 120, 32));
    switchEffectComboBox =
        b.row(switchEffectTitle, "switchEffectTitle", b.make<Loomkit::CComboBox>("switchEffectComboBox", 120, 32));
    // The caption beside this box reads "Mute" and its own text "Enable", so to the operator a
    // tick means muted, although the member's name speaks of audio. Keep that in mind when reading
    // or setting its state.
    enableAudioCheckBox = b.row(muteTitle, "muteTitle", b.make<Loomkit::CCheckBox>("enableAudioCheckBox", 120, 32));
    scrollingDirectionComboBox = b.row(scrollingDirectionTitle, "scrollingDirectionTitle",
                                       b.make<Loomkit::CComboBox>("scrollingDirectionComboBox", 120, 32));
    scrollingSpeedSpinBox =
        b.row(scrollingSpeedTitle, "scrollingSpeedTitle", b.make<Loomkit::CSpinBox>("scrollingSpeedSpinBox", 120, 32));

    textPropertyTitle = b.section("textPropertyTitle");
    fontSizeSpinBox = b.row(fontSizeTitle, "fontSizeTitle", b.make<Loomkit::CSpinBox>("fontSizeSpinBox", 120, 32));
    fontColorLabel = b.row(fontColorTitle, "fontColorTitle", b.make<Datacourt::CColorLabel>("fontColorLabel", 120, 32));
    bgColorLabel = b.row(bgColorTitle, "bgColorTitle", b.make<Datacourt::CColorLabel>("bgColorLabel", 120, 32));
    backgroundTransparencySpinBox = b.row(backgroundTransparencyTitle, "backgroundTransparencyTitle",
                                          b.make<Loomkit::CSpinBox>("backgroundTransparencySpinBox", 120, 32));

    eventPropertyTitle = b.section("eventPropertyTitle");
    eventPropertyTitle->setWordWrap(true);
    // An unwrapped label asks for the whole width of its text. Wrapping and the fixed width keep a
    // long translation of this title from widening the grid.
    eventPropertyTitle->setFixedWidth(170);
    enableNVR = b.row(nvrTitle, "nvrTitle", b.make<Loomkit::CCheckBox>("enableNVR", 120, 32));
    ipTypeComboBox = b.row(ipTypeLabel, "ipTypeLabel", b.make<Loomkit::CComboBox>("ipTypeComboBox", 120, 32));
    ipAddressLineEdit =
        b.row(ipAddressLabel, "ipAddressLabel", b.make<Loomkit::CLineEdit>("ipAddressLineEdit", 120, 32));
    portNumberLineEdit =
        b.row(portNumberLabel, "portNumberLabel", b.make<Loomkit::CLineEdit>("portNumberLineEdit", 120, 32));
    userNameLineEdit = b.row(userNameLabel, "userNameLabel", b.make<Loomkit::CLineEdit>("userNameLineEdit", 120, 32));
    passwordLineEdit = b.row(passwordLabel, "passwordLabel",
                             b.make<Datacourt::CVLMValidatePasswordLineEdit>("passwordLineEdit", 120, 32));
    // Uses the same class as the password field above, so a change to that class reaches this
    // field as well.
    channelSelectLineEdit = b.row(channelSelectTitle, "channelSelectTitle",
                                  b.make<Datacourt::CVLMValidatePasswordLineEdit>("channelSelectLineEdit", 120, 32));
    maxCountLineEdit = b.row(maxCountLabel, "maxCountLabel", b.make<Loomkit::CLineEdit>("maxCountLineEdit", 120, 32));

    labelVoicePrompt = b.section("labelVoicePrompt");
    // The voice prompt controls are children of this frame, so hiding or disabling the frame does
    // the same to all of them at once. Its title is a separate widget in the outer grid and has to
    // be handled on its own.
    frameVoicePrompt = b.make<QFrame>("frameVoicePrompt", 0, 0);
    frameVoicePrompt->setFrameShape(QFrame::StyledPanel);
    frameVoicePrompt->setFrameShadow(QFrame::Raised);
    voicePromptLayout = new QGridLayout(frameVoicePrompt);
    voicePromptLayout->setObjectName(QStringLiteral("voicePromptLayout"));
    {
        // A second builder with its own counter: rows start at 0 again inside the frame, and the
        // outer builder's position is not touched.
        RowBuilder frame(frameVoicePrompt, voicePromptLayout);
        // Adds one prompt as two rows: a switch with its caption, then a path field with its
        // listen button. The three calls below therefore fill rows 0 to 5 of the frame. The
        // builder is captured by reference because each call has to continue from the row the
        // previous one reached; a copy would put the prompts on top of each other.
        const auto prompt = [&frame](QLabel*& pSwitchCaption, const char* pszSwitchCaption,
                                     Loomkit::CCheckBox*& pSwitch, const char* pszSwitch, QLabel*& pPathCaption,
                                     const char* pszPathCaption, Datacourt::CSelectPictureLineEdit*& pPath,
                                     const char* pszPath, Loomkit::CToolPushButton*& pListen, const char* pszListen) {
            pSwitch = frame.row(pSwitchCaption, pszSwitchCaption, frame.make<Loomkit::CCheckBox>(pszSwitch, 120, 32));
            // Made without row(), since the path field shares its line with a button; addRow
            // places the caption and the two controls together.
            pPathCaption = frame.caption(pszPathCaption);
            pPath = frame.make<Datacourt::CSelectPictureLineEdit>(pszPath, 120, 32);
            pListen = frame.make<Loomkit::CToolPushButton>(pszListen, 24, 24);
            auto* pControls = new QHBoxLayout();
            pControls->addWidget(pPath);
            pControls->addWidget(pListen);
            pControls->addStretch();
            frame.addRow(pPathCaption, pControls);
        };
        prompt(labelMask, "labelMask", enableMask, "enableMask", lableMaskAudioPath, "lableMaskAudioPath",
               MaskAudioPath, "MaskAudioPath", toolButtonMaskAudio, "toolButtonMaskAudio");
        prompt(labelTerm, "labelTerm", enableTerm, "enableTerm", labeltermPath, "labeltermPath", termAudioPath,
               "termAudioPath", toolButtonTermAudio, "toolButtonTermAudio");
        prompt(label_9, "label_9", enablePeopleCount, "enablePeopleCount", labelPeopleAudioPath, "labelPeopleAudioPath",
               peopleAudioPath, "peopleAudioPath", toolButtonPeopleAudio, "toolButtonPeopleAudio");
    }
    // Takes up one row of the outer grid, however many rows the frame has inside.
    b.full(frameVoicePrompt);

    contentSettingsTitle = b.section("contentSettingsTitle");
    {
        layoutStyleTitle = b.caption("layoutStyleTitle");
        layoutStyleComboBox = b.make<Loomkit::CComboBox>("layoutStyleComboBox", 112, 32);
        saveTemplateBtn = b.make<QToolButton>("saveTemplateBtn", 24, 24);
        // The same pattern as the status row: field and button side by side, with the rest of the
        // line left empty.
        auto* pControls = new QHBoxLayout();
        pControls->addWidget(layoutStyleComboBox);
        pControls->addWidget(saveTemplateBtn);
        pControls->addStretch();
        b.addRow(layoutStyleTitle, pControls);
    }
    terminationDateTimeEdit = b.row(terminationTimeTitle, "terminationTimeTitle",
                                    b.make<Loomkit::CDateTimeEdit>("terminationDateTimeEdit", 136, 32));
    terminationDateTimeEdit->setDisplayFormat(QStringLiteral("yy/MM/dd HH:mm:ss"));
    // At least 136, and wide enough that the seconds stay readable beside
    // the drop-down button.
    const int nTextWidth =
        terminationDateTimeEdit->fontMetrics().horizontalAdvance(QStringLiteral("88/88/88 88:88:88"));
    // The measured sample has the shape of the display format set above, with an 8 for each digit;
    // a longer format needs a longer sample. If it measures 102 pixels, the field becomes 150
    // wide; if it measures 80, the sum is 128 and the minimum of 136 applies.
    terminationDateTimeEdit->setFixedWidth(std::max(136, nTextWidth + 48));
    unitComboBox = b.row(unitTitle, "unitTitle", b.make<Loomkit::CComboBox>("unitComboBox", 136, 32));
    contentListWidget = b.make<QListWidget>("contentListWidget", 195, 138);
    // Without a caption the list still starts at column 1, so it lines up with the controls above
    // and below it.
    b.single(contentListWidget);
    clockStyleComboBox =
        b.row(clockStyleTitle, "clockStyleTitle", b.make<Loomkit::CComboBox>("clockStyleComboBox", 136, 32));
    IconPicSelectLineEdit = b.row(SubwindowIconTitle, "SubwindowIconTitle",
                                  b.make<Datacourt::CSelectPictureLineEdit>("IconPicSelectLineEdit", 136, 32));
    contentFontSizeSpinBox = b.row(contentFontSizeTitle, "contentFontSizeTitle",
                                   b.make<Loomkit::CSpinBox>("contentFontSizeSpinBox", 136, 32));
    contentFontColorLabel = b.row(contentFontColorTitle, "contentFontColorTitle",
                                  b.make<Datacourt::CColorLabel>("contentFontColorLabel", 136, 32));
    contentAlarmFontColorLabel = b.row(contentFontAlarmColorTitle, "contentFontAlarmColorTitle",
                                       b.make<Datacourt::CColorLabel>("contentAlarmFontColorLabel", 136, 32));
    contentBackColorLabel = b.row(contentBackColorTitle, "contentBackColorTitle",
                                  b.make<Datacourt::CColorLabel>("contentBackColorLabel", 136, 32));
    // These boxes and the pair after them show the same texts as the window's position and size at
    // the top, but they are separate widgets with their own members.
    b.pair(contentPositionTitle, "contentPositionTitle", contentPositionXSpinBox, "contentPositionXSpinBox",
           contentPositionYSpinBox, "contentPositionYSpinBox", contentPositionXTitle, "contentPositionXTitle",
           contentPositionYTitle, "contentPositionYTitle");
    b.pair(contentSizeTitle, "contentSizeTitle", contentWidthSpinBox, "contentWidthSpinBox", contentHeightSpinBox,
           "contentHeightSpinBox", contentWidthTitle, "contentWidthTitle", contentHeightTitle, "contentHeightTitle");
    // Comes after the last row on purpose: a row added later would land on the stretching one and
    // be pulled apart.
    b.stretch();

    // Done after the layout is in place: Qt requires the contents to have their layout before they
    // are given to the scroll area, or they may stay invisible.
    scrollArea->setWidget(scrollAreaWidgetContents);
    gridLayout_16->addWidget(scrollArea, 0, 0);
    // Last, because it dereferences the members filled above.
    retranslateUi(pPane);
}

void CWindowPropertyForm::retranslateUi(QWidget* pPane)
{
    // The context is the name of the pane's class, not of this form, and it is part of the lookup
    // key: with another context the translations would not be found and the source texts would
    // appear.
    const auto tr = [](const char* pszText) { return QCoreApplication::translate("CWindowPropertyWidget", pszText); };
    // The table reads the members at each call, so they must all be set by then. The source texts
    // are lookup keys as well and are compared exactly, including the two blanks at the end of the
    // text for label_9; changing one here means changing it in the translation files too.
    const std::pair<QWidget*, const char*> texts[] = {
        {windowPropertyTitle, "Window Property"},
        {windowNameTitle, "Window Name"},
        {windowPositionTitle, "Position"},
        {windowPositionXTitle, "X"},
        {windowPositionYTitle, "Y"},
        {windowSizeTitle, "Size"},
        {windowWidthTitle, "W"},
        {windowHeightTitle, "H"},
        {windowTypeTitle, "Window Type"},
        {materialTitle, "Material"},
        {labelStatus, "Status"},
        {m_pNormalBtn, "normal"},
        {m_pAbnormalBtn, "Alarm"},
        {bgPictureTitle, "Background Picture"},
        {bgAlarmPictureTitle, "AlarmPicture"},
        {eventTypeTitle, "Event Type"},
        {switchingMethodTitle, "Switching Method"},
        {switchToTitle, "Switch to"},
        {playPropertyTitle, "Play Property"},
        {durationTypeTitle, "Duration Type"},
        {playDurationTitle, "Play Duration"},
        {pageTimeTitle, "Page Time"},
        {switchEffectTitle, "Switch Effect"},
        {muteTitle, "Mute"},
        {enableAudioCheckBox, "Enable"},
        {scrollingDirectionTitle, "Scrolling Direction"},
        {scrollingSpeedTitle, "Scrolling Speed"},
        {textPropertyTitle, "Text Property"},
        {fontSizeTitle, "Font Size"},
        {fontColorTitle, "Font Color"},
        {bgColorTitle, "Background Color"},
        {backgroundTransparencyTitle, "Background Transparency"},
        {eventPropertyTitle, "PassengerFlowWindowPWsODqlEd"},
        {nvrTitle, "NVR"},
        {enableNVR, "Enable"},
        {ipTypeLabel, "IPType"},
        {portNumberLabel, "ThePortNumber"},
        {userNameLabel, "TheUserName"},
        {passwordLabel, "Password"},
        {channelSelectTitle, "UseTheChannelfSEZjXmzxy"},
        {maxCountLabel, "MaximumNumberOfEntraQPUHSzyd"},
        {labelVoicePrompt, "VoicePrompt"},
        {labelMask, "WearsAMaskGnYvqLsTEU"},
        {labelTerm, "TerminalPanelTemperaowQZuajs"},
        {label_9, "PeopleCounting  "},
        {enableMask, "Enable"},
        {enableTerm, "Enable"},
        {enablePeopleCount, "Enable"},
        {lableMaskAudioPath, "SelectTheAudioFileQeTYWSHFoH"},
        {labeltermPath, "SelectTheAudioFileQeTYWSHFoH"},
        {labelPeopleAudioPath, "SelectTheAudioFileQeTYWSHFoH"},
        {contentSettingsTitle, "Content Settings"},
        {layoutStyleTitle, "Layout Style"},
        {terminationTimeTitle, "Termination Time"},
        {unitTitle, "Unit"},
        {clockStyleTitle, "Clock Style"},
        {SubwindowIconTitle, "Icon"},
        {contentFontSizeTitle, "Font Size"},
        {contentFontColorTitle, "Font Color"},
        {contentFontAlarmColorTitle, "Alarm Font Color"},
        {contentBackColorTitle, "BackgroundColor"},
        {contentPositionTitle, "Position"},
        {contentPositionXTitle, "X"},
        {contentPositionYTitle, "Y"},
        {contentSizeTitle, "Size"},
        {contentWidthTitle, "W"},
        {contentHeightTitle, "H"},
    };
    // Labels, push buttons and check boxes share no base class with a setText, so the text goes
    // through the Qt property of that name. For a widget without such a property this would merely
    // attach a dynamic one and show nothing, so check that before adding a new kind of widget to
    // the table.
    for (const auto& text : texts)
        text.first->setProperty("text", tr(text.second));
    pPane->setWindowTitle(tr("CWindowPropertyWidget"));
    // The text property of a spin box is read-only, so the unit is set as a suffix, outside the
    // table. The suffix is display only: a box showing "10s" still has the value 10.
    playDurationSpinBox->setSuffix(tr("s"));
    pageTimeSpinBox->setSuffix(tr("s"));
}

} // namespace Canvasmith
