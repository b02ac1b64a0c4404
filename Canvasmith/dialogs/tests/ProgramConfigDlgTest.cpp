// The new-program dialog through key clicks and mouse clicks, against a
// program store in a folder of its own: name rules, the offered sizes and
// the size boxes, and what each mode writes into the record.
#include "EditorFolderTest.h"
#include "dialogs/CProgramConfigDlg.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/ProgramRecords.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Canvasmith;

namespace {

// These are the dialog's texts word for word. Tips are compared as whole strings, so a change of
// wording in the dialog has to be made here too.
const QString kEmpty = QStringLiteral("Program name can not be empty.");
const QString kExists = QStringLiteral("The program name already exists.");
// Serves twice: as the standing tooltip of the name field and as the tip for a confirmed name that
// is too long. The upper limit counts bytes of UTF-8, as NameRules shows.
const QString kLength = QStringLiteral("Program name length ranges from 1 to 64.");

// Builds a record in one expression, so that the case tables can hold input and expected records
// side by side.
ProgramConfigRecord configRecord(int nId, const std::string& strName, const std::string& strType,
                                 const std::string& strResolution, int nWidth, int nHeight)
{
    ProgramConfigRecord record;
    record.id = nId;
    record.name = strName;
    record.type = strType;
    record.resolution = strResolution;
    record.width = nWidth;
    record.height = nHeight;
    return record;
}

// Holds one dialog at a time for the tests that show it without exec(), and reaches its widgets by
// object name. Tooltips are read back from the toolkit's test seams, a shared instance that has to
// be emptied so that no test sees the tips of another.
class ProgramConfigDlgTest : public EditorFolderTest
{
protected:
    void SetUp() override
    {
        EditorFolderTest::SetUp();
        Loomkit::CTestSeams::Instance()->clear();
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base fixture is torn down, so it does not outlive the
        // set-up it was opened in.
        m_pDlg.reset();
        Loomkit::CTestSeams::Instance()->clear();
        EditorFolderTest::TearDown();
    }

    // Replaces the previous dialog: the new one is built first, then the assignment deletes the
    // old one, so a pointer from an earlier call is dead afterwards. show() returns at once and
    // leaves control with the test; without it isVisible() would be false for the child widgets.
    CProgramConfigDlg* open(int nMode, const ProgramConfigRecord& record = ProgramConfigRecord())
    {
        m_pDlg = std::make_unique<CProgramConfigDlg>(nMode, record);
        m_pDlg->show();
        return m_pDlg.get();
    }
    template<class T>
    T* child(const char* pszName) const
    {
        // The lookup goes by type and object name. The names below have to match those set in the
        // dialog, otherwise findChild() gives null.
        return m_pDlg->findChild<T*>(QString::fromLatin1(pszName));
    }
    QLineEdit* nameField() const { return child<QLineEdit>("programNameLineEdit"); }
    QComboBox* sizeCombo() const { return child<QComboBox>("canvasSizeComboBox"); }
    QComboBox* typeCombo() const { return child<QComboBox>("programTypeComboBox"); }
    QSpinBox* widthBox() const { return child<QSpinBox>("canvasWidthSpinBox"); }
    QSpinBox* heightBox() const { return child<QSpinBox>("canvasHeightSpinBox"); }

    // Types the text key by key (any characters, not only Latin-1).
    static void type(QWidget* pWidget, const QString& strText)
    {
        // Each character travels as the text of the event, with an unknown key code. A line edit
        // inserts that text, so no key has to exist for a character such as U+5385.
        for (const QChar ch : strText)
            QTest::sendKeyEvent(QTest::Click, pWidget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Selects and deletes the old content first, because type() alone could add to what the field
    // already holds. An empty text leaves the field cleared.
    static void retype(QWidget* pWidget, const QString& strText)
    {
        QTest::keyClick(pWidget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pWidget, Qt::Key_Delete);
        type(pWidget, strText);
    }
    // Moves the combo's current item with the arrow keys.
    static void choose(QComboBox* pCombo, int nIndex)
    {
        // Home makes the first item current, so the number of Down presses equals the wanted index
        // whatever was chosen before: index 2 takes two presses.
        QTest::keyClick(pCombo, Qt::Key_Home);
        for (int i = 0; i < nIndex; ++i)
            QTest::keyClick(pCombo, Qt::Key_Down);
        // Fails when the combo lacks or skips an item. The ASSERT leaves only this helper; the
        // calling test goes on with the failure recorded.
        ASSERT_EQ(nIndex, pCombo->currentIndex());
    }
    void confirm() const { QTest::mouseClick(m_pDlg->GetConfirmBtn(), Qt::LeftButton); }
    static QString lastToolTip()
    {
        // An empty answer means that no tip was shown since the last clear(), so accepted cases
        // can compare it with QString().
        const QStringList tips = Loomkit::CTestSeams::Instance()->toolTips();
        return tips.isEmpty() ? QString() : tips.last();
    }
    // Puts a program into the store and returns its id, which is read only after saveProgram() has
    // run. A failed save is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    int storeProgram(const std::string& strName) const
    {
        Datacourt::ProgramModuleNameSpace::Program program;
        program.programName = strName;
        program.programType = "normal";
        program.Resolution.resolutionName = "1920*1080";
        program.Resolution.imageWidth = 1920;
        program.Resolution.imageHeight = 1080;
        EXPECT_TRUE(Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance()->saveProgram(program, QImage()));
        return static_cast<int>(program.id);
    }

    std::unique_ptr<CProgramConfigDlg> m_pDlg;
};

TEST_F(ProgramConfigDlgTest, NewProgramOffersTwoTypesAndThreeSizes)
{
    CProgramConfigDlg* pDlg = open(CProgramConfigDlg::NewProgram);
    EXPECT_EQ(QStringLiteral("New Program"), pDlg->GetTitle());
    EXPECT_TRUE(pDlg->GetCloseBtn()->isVisible());
    // focusWidget() names the child that holds the focus within the dialog. Unlike hasFocus(), it
    // does not depend on the test window being the active one.
    EXPECT_EQ(nameField(), pDlg->focusWidget());
    EXPECT_EQ(kLength, nameField()->toolTip());

    ASSERT_EQ(2, typeCombo()->count());
    EXPECT_EQ(QStringLiteral("Normal"), typeCombo()->itemText(0));
    EXPECT_EQ(QStringLiteral("Touch"), typeCombo()->itemText(1));
    EXPECT_EQ(1, typeCombo()->itemData(1).toInt());

    // Landscape, vertical and custom: the 3840-pixel sizes are never offered.
    const QStringList sizeTexts = {QStringLiteral("Landscape"), QStringLiteral("VerticalScreen"),
                                   QStringLiteral("Custom")};
    // Position and code part at the last item: index 2 carries code 4, so the index cannot stand
    // in for the item data.
    const int sizeCodes[] = {0, 1, 4};
    ASSERT_EQ(3, sizeCombo()->count());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sizeTexts.at(i), sizeCombo()->itemText(i));
        EXPECT_EQ(sizeCodes[i], sizeCombo()->itemData(i).toInt());
        // The two presets carry an icon and the custom item has none: for i = 2 both sides must be
        // false.
        EXPECT_EQ(i < 2, !sizeCombo()->itemIcon(i).isNull()) << i;
    }
    EXPECT_EQ(0, typeCombo()->currentIndex());
    EXPECT_EQ(0, sizeCombo()->currentIndex());
    EXPECT_TRUE(typeCombo()->isEnabled());
    EXPECT_TRUE(sizeCombo()->isEnabled());

    // The landscape preset is current, so both boxes are hidden, yet their range and starting size
    // are already set for the moment the custom item is chosen.
    for (QSpinBox* pBox : {widthBox(), heightBox()}) {
        EXPECT_FALSE(pBox->isVisible());
        EXPECT_EQ(100, pBox->minimum());
        EXPECT_EQ(3840, pBox->maximum());
    }
    EXPECT_EQ(1280, widthBox()->value());
    EXPECT_EQ(720, heightBox()->value());
    EXPECT_EQ(QStringLiteral("Valid Resolution Width Range: 100 to 3840."), widthBox()->toolTip());
    EXPECT_EQ(QStringLiteral("Valid Resolution Height Range: 100 to 3840."), heightBox()->toolTip());
}

// What is typed into the name field, and what the confirmation makes of it.
TEST_F(ProgramConfigDlgTest, NameRules)
{
    // Gives the cases a name to collide with. The comparison uses the trimmed text and respects
    // case, so " Lobby " is refused while "lobby" passes.
    storeProgram("Lobby");
    const QString eAcute = QString(QChar(0x00e9));
    struct Case
    {
        QString strTyped;
        QString strTip; // empty: accepted
        // Compared for accepted names only. Outer blanks are dropped and inner ones kept: "  Hall
        // A " is stored as "Hall  A" with both spaces in the middle.
        QString strStored;
    };
    // U+5385 takes three bytes in UTF-8, so 21 of them and an "a" make 21 * 3 + 1 = 64 bytes and
    // pass, while 22 of them make 66 and fail. Both texts have 22 characters, which shows that
    // bytes are what counts.
    const Case cases[] = {
        {QString(), kEmpty, QString()},
        {QStringLiteral("   "), kEmpty, QString()},
        {QStringLiteral("  Hall  A "), QString(), QStringLiteral("Hall  A")},
        {QStringLiteral("Lobby"), kExists, QString()},
        {QStringLiteral(" Lobby "), kExists, QString()},
        {QStringLiteral("lobby"), QString(), QStringLiteral("lobby")},
        // 64 bytes of UTF-8 in 32 characters pass, 65 bytes in 33 do not.
        {eAcute.repeated(32), QString(), eAcute.repeated(32)},
        {eAcute.repeated(32) + QStringLiteral("a"), kLength, QString()},
        {QString(QChar(0x5385)).repeated(21) + QStringLiteral("a"), QString(),
         QString(QChar(0x5385)).repeated(21) + QStringLiteral("a")},
        {QString(QChar(0x5385)).repeated(22), kLength, QString()},
        // The field takes no more than 64 characters.
        {QStringLiteral("x").repeated(70), QString(), QStringLiteral("x").repeated(64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strTyped.toStdString());
        // Tips left from the case before would be taken for this one's, and accepted names demand
        // an empty list.
        Loomkit::CTestSeams::Instance()->clear();
        CProgramConfigDlg* pDlg = open(CProgramConfigDlg::NewProgram);
        type(nameField(), c.strTyped);
        confirm();
        if (c.strTip.isEmpty()) {
            EXPECT_EQ(QDialog::Accepted, pDlg->result());
            EXPECT_FALSE(pDlg->isVisible());
            EXPECT_EQ(c.strStored.toStdString(), pDlg->record().name);
            EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toolTips().isEmpty());
        } else {
            // A refusal keeps the dialog open and puts the focus back into the name field. The
            // record still has the empty name it was opened with, so typed text must not reach it
            // before the checks have passed.
            EXPECT_TRUE(pDlg->isVisible());
            EXPECT_NE(QDialog::Accepted, pDlg->result());
            EXPECT_EQ(c.strTip, lastToolTip());
            EXPECT_EQ(nameField(), pDlg->focusWidget());
            EXPECT_TRUE(pDlg->record().name.empty());
        }
    }
}

// In mode 1 the program's own name passes; another stored program's does not.
TEST_F(ProgramConfigDlgTest, ModifyChecksOtherProgramsOnly)
{
    // The returned id ties the record below to the stored Lobby. That id is what lets the
    // unchanged name pass, while the same name is refused for a new program in NameRules.
    const int nLobby = storeProgram("Lobby");
    storeProgram("Hall");
    struct Case
    {
        QString strTyped; // empty: the name as shown
        bool bAccepted;
    };
    const Case cases[] = {{QString(), true}, {QStringLiteral("Hall"), false}, {QStringLiteral("Foyer"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strTyped.toStdString());
        Loomkit::CTestSeams::Instance()->clear();
        CProgramConfigDlg* pDlg =
            open(CProgramConfigDlg::ModifyProgram, configRecord(nLobby, "Lobby", "normal", "1920*1080", 1920, 1080));
        EXPECT_EQ(QStringLiteral("Modify Program"), pDlg->GetTitle());
        EXPECT_EQ(QStringLiteral("Lobby"), nameField()->text());
        // The first case confirms without touching the field, so an unchanged dialog must not
        // stumble over the program's own entry in the store.
        if (!c.strTyped.isEmpty())
            retype(nameField(), c.strTyped);
        confirm();
        EXPECT_EQ(c.bAccepted, pDlg->result() == QDialog::Accepted);
        EXPECT_EQ(c.bAccepted ? QString() : kExists, lastToolTip());
        if (c.bAccepted) {
            EXPECT_EQ(nLobby, pDlg->record().id);
            EXPECT_EQ((c.strTyped.isEmpty() ? QStringLiteral("Lobby") : c.strTyped).toStdString(), pDlg->record().name);
        }
    }
}

// The size chosen in mode 0: presets give their own size whatever the size
// boxes hold; only the custom item shows and uses them.
TEST_F(ProgramConfigDlgTest, NewProgramSizes)
{
    struct Case
    {
        int nTypeIndex;
        int nSizeIndex;
        QString strWidth; // typed into the size boxes after choosing the custom item first
        QString strHeight;
        ProgramConfigRecord expected;
    };
    const Case cases[] = {
        {0, 0, QStringLiteral("800"), QStringLiteral("600"),
         configRecord(0, "Show", "normal", "1920*1080", 1920, 1080)},
        {1, 1, QStringLiteral("800"), QStringLiteral("600"), configRecord(0, "Show", "touch", "1080*1920", 1080, 1920)},
        {0, 2, QStringLiteral("800"), QStringLiteral("600"), configRecord(0, "Show", "normal", "selfDefine", 800, 600)},
        {1, 2, QString(), QString(), configRecord(0, "Show", "touch", "selfDefine", 1280, 720)},
        {0, 2, QStringLiteral("3840"), QStringLiteral("100"),
         configRecord(0, "Show", "normal", "selfDefine", 3840, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSizeIndex);
        // The record passed in has width and height 0, yet the fourth case expects 1280 x 720: in
        // mode 0 the boxes start from their own defaults and not from the record.
        CProgramConfigDlg* pDlg = open(CProgramConfigDlg::NewProgram, configRecord(0, "", "", "", 0, 0));
        type(nameField(), QStringLiteral("Show"));
        choose(typeCombo(), c.nTypeIndex);
        // The custom item comes first even for cases that end on a preset, so that the boxes hold
        // a size the preset must ignore. The first case types 800 x 600, goes back to index 0 and
        // expects 1920 x 1080.
        choose(sizeCombo(), 2);
        EXPECT_TRUE(widthBox()->isVisible());
        EXPECT_TRUE(heightBox()->isVisible());
        if (!c.strWidth.isEmpty()) {
            // On the way to 800 the box holds 8 and 80, both below its minimum of 100. A spin box
            // accepts these as unfinished input, so typing digit by digit works.
            retype(widthBox(), c.strWidth);
            retype(heightBox(), c.strHeight);
        }
        // For index 2 this goes Home and back down through the presets, so the typed size must
        // also survive the boxes being hidden and shown again.
        choose(sizeCombo(), c.nSizeIndex);
        EXPECT_EQ(c.nSizeIndex == 2, widthBox()->isVisible());
        EXPECT_EQ(c.nSizeIndex == 2, heightBox()->isVisible());
        confirm();
        // Stops the test here, because comparing the record says nothing about a dialog that was
        // not accepted.
        ASSERT_EQ(QDialog::Accepted, pDlg->result());
        const ProgramConfigRecord record = pDlg->record();
        EXPECT_EQ(c.expected.id, record.id);
        EXPECT_EQ(c.expected.name, record.name);
        EXPECT_EQ(c.expected.type, record.type);
        EXPECT_EQ(c.expected.resolution, record.resolution);
        EXPECT_EQ(c.expected.width, record.width);
        EXPECT_EQ(c.expected.height, record.height);
    }
}

// Mode 1 shows the stored settings with type and size fixed; a custom size
// may change. A word without an item in its combo (a 3840-pixel size, a
// decode program) is written back as it was, with its size.
TEST_F(ProgramConfigDlgTest, ModifyKeepsWhatItCannotShow)
{
    struct Case
    {
        ProgramConfigRecord input;
        QString strWidth; // typed into the width box when not empty
        bool bBoxesShown;
        // Differs from the input in one case only: typing 1024 changes 800 x 600 to 1024 x 600,
        // and the height stays.
        ProgramConfigRecord expected;
    };
    const Case cases[] = {
        {configRecord(7, "P", "touch", "1080*1920", 1080, 1920), QString(), false,
         configRecord(7, "P", "touch", "1080*1920", 1080, 1920)},
        {configRecord(7, "P", "normal", "selfDefine", 800, 600), QString(), true,
         configRecord(7, "P", "normal", "selfDefine", 800, 600)},
        {configRecord(7, "P", "touch", "selfDefine", 800, 600), QStringLiteral("1024"), true,
         configRecord(7, "P", "touch", "selfDefine", 1024, 600)},
        {configRecord(7, "P", "normal", "3840*2160", 3840, 2160), QString(), false,
         configRecord(7, "P", "normal", "3840*2160", 3840, 2160)},
        {configRecord(7, "P", "touch", "2160*3840", 2160, 3840), QString(), false,
         configRecord(7, "P", "touch", "2160*3840", 2160, 3840)},
        {configRecord(7, "P", "decode", "1920*1080", 1920, 1080), QString(), false,
         configRecord(7, "P", "decode", "1920*1080", 1920, 1080)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.type + " " + c.input.resolution);
        CProgramConfigDlg* pDlg = open(CProgramConfigDlg::ModifyProgram, c.input);
        EXPECT_FALSE(typeCombo()->isEnabled());
        EXPECT_FALSE(sizeCombo()->isEnabled());
        EXPECT_EQ(c.bBoxesShown, widthBox()->isVisible());
        // Holds even where the box is hidden: mode 1 locks the two combos, not the size boxes,
        // which is what leaves a custom size editable.
        EXPECT_TRUE(widthBox()->isEnabled());
        if (c.bBoxesShown) {
            // In contrast to mode 0, the boxes take their values from the record when its size is
            // a custom one.
            EXPECT_EQ(c.input.width, widthBox()->value());
            EXPECT_EQ(c.input.height, heightBox()->value());
        }
        if (!c.strWidth.isEmpty())
            retype(widthBox(), c.strWidth);
        confirm();
        ASSERT_EQ(QDialog::Accepted, pDlg->result());
        const ProgramConfigRecord record = pDlg->record();
        EXPECT_EQ(c.expected.id, record.id);
        EXPECT_EQ(c.expected.name, record.name);
        EXPECT_EQ(c.expected.type, record.type);
        EXPECT_EQ(c.expected.resolution, record.resolution);
        EXPECT_EQ(c.expected.width, record.width);
        EXPECT_EQ(c.expected.height, record.height);
    }
}

// Run as the editor runs it: exec() with the toolkit's dialog handler, then
// cancelled, closed or confirmed.
TEST_F(ProgramConfigDlgTest, ExecAnswersHowTheDialogWasLeft)
{
    struct Case
    {
        const char* pszHow;
        int nResult;
    };
    const Case cases[] = {{"cancel", QDialog::Rejected}, {"close", QDialog::Rejected}, {"confirm", QDialog::Accepted}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszHow);
        CProgramConfigDlg dlg(CProgramConfigDlg::NewProgram, ProgramConfigRecord());
        const QString strHow = QString::fromLatin1(c.pszHow);
        // The handler must be set before exec(), which does not return until the dialog is left,
        // so typing and clicking have to happen inside that call. The cast is unchecked: the next
        // dialog to run must be the one built above.
        Loomkit::CTestSeams::Instance()->setNextDialogHandler([strHow](QDialog* pDialog) {
            auto* pConfig = static_cast<CProgramConfigDlg*>(pDialog);
            type(pConfig->findChild<QLineEdit*>(QStringLiteral("programNameLineEdit")), QStringLiteral("Morning"));
            QAbstractButton* pButton = strHow == QLatin1String("cancel") ? pConfig->GetCancelBtn()
                : strHow == QLatin1String("close")                       ? pConfig->GetCloseBtn()
                                                                         : pConfig->GetConfirmBtn();
            QTest::mouseClick(pButton, Qt::LeftButton);
        });
        EXPECT_EQ(c.nResult, dlg.exec());
        // "Morning" is typed in all three runs, but only confirming moves it into the record.
        // After cancel or close the name is still the empty one the dialog was opened with.
        EXPECT_EQ(c.nResult == QDialog::Accepted ? "Morning" : "", dlg.record().name);
    }
}

} // namespace
