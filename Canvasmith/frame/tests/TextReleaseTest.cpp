// Texts written in the editor, released to a simulated terminal: a text
// typed into a new text window and an imported text edited in its window
// are saved with the editor's Save, the program is released to a terminal
// (termsim, registered with an uplink listener on 127.0.0.x) as an inserted
// program, and what the terminal received is what its material documents
// state: the size and checksum of every material file it got.
#include "area/CProgramArea.h"
#include "canvas/CDocumentWindowItem.h"
#include "canvas/CPlainTextEdit.h"
#include "frame/CProgramEditorMainWidget.h"
#include "StoredPrograms.h"
#include "TestStores.h"

#include <CTerminal.h>
#include <ReleaseFolderTest.h>
#include <StatedMaterials.h>

#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/CScreenDevice.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/ProgramDocument.h>
#include <Datacourt/TerminalControl.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsView>
#include <QTest>

#include <memory>

namespace Canvasmith {

namespace {

namespace Content = Datacourt::ProgramModuleNameSpace;

class CTextReleaseTest : public ReleaseFolderTest
{
protected:
    void SetUp() override
    {
        ReleaseFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        // An unexpected question box never blocks a test.
        Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);
        m_pFrame = std::make_unique<CProgramEditorMainWidget>();
        m_pFrame->resize(1600, 900);
        m_pFrame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
        QApplication::setActiveWindow(m_pFrame.get());
    }
    void TearDown() override
    {
        m_pFrame.reset();
        Loomkit::CTestSeams::Instance()->clearDefaultAnswer();
        ReleaseFolderTest::TearDown();
    }

    // A stored landscape program of one page; with a material, its page has
    // a text window at (100, 100) playing it.
    static int storeProgram(const std::string& strName, int iTextMaterial)
    {
        Content::Program program = onePageProgram(strName);
        if (iTextMaterial > 0)
            program.PageList.front().WindowsList.push_back(
                storedTextWindow(1, Datacourt::TinyXMLNameSpace::Position(100, 100, 300, 800), iTextMaterial));
        EXPECT_TRUE(programStore()->saveProgram(program, QImage()));
        return int(program.id);
    }
    // The canvas of the shown page.
    QGraphicsView* pageView() const
    {
        for (QGraphicsView* pView : m_pFrame->findChildren<QGraphicsView*>())
            if (pView->isVisible() && pView->scene())
                return pView;
        return nullptr;
    }
    CDocumentWindowItem* textWindow() const
    {
        for (QGraphicsItem* pItem : pageView()->scene()->items())
            if (auto* pText = dynamic_cast<CDocumentWindowItem*>(pItem))
                return pText;
        return nullptr;
    }
    void click(const char* szButton)
    {
        auto* pButton = m_pFrame->findChild<QAbstractButton*>(QLatin1String(szButton));
        ASSERT_TRUE(pButton) << szButton;
        QTest::mouseClick(pButton, Qt::LeftButton);
    }
    // Releases the program to a terminal of its own as an inserted program; what it received.
    uplinqwire::SFetchResult release(int iProgram)
    {
        const int nHost = 41 + int(m_terminals.size());
        const std::string strId = "HOURS-" + std::to_string(nHost);
        Datacourt::DeviceParam record;
        record.strDevAccount = strId;
        record.strDeviceId = strId;
        const auto pDevice = m_terminals.add(
            strId, nHost, record, [](termsim::CTerminal& terminal) { terminal.publisher().setEnabled(true); });
        if (!pDevice)
            return {};
        NET_UPLINQ_INSERT_TEXT_INFO insert{};
        insert.nProgramID = iProgram;
        Datacourt::TerminalControl::setRecordText(insert.szInsertMode, sizeof(insert.szInsertMode), "byTime");
        insert.nDuration = 60;
        insert.nSequence = 1;
        // The schedule port is the client's publish listener's.
        const int nPort =
            Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->getPortConfigParam().schedulePort;
        EXPECT_TRUE(pDevice->doDeviceControlProgramInsert(nPort, insert));
        termsim::CPublishAgent& agent = m_terminals.back().publisher();
        EXPECT_TRUE(agent.waitFor([&] { return agent.fetches().size() == 1 && !agent.fetching(); }, 20000));
        return agent.fetches().empty() ? uplinqwire::SFetchResult() : agent.fetches().front().result;
    }
    // The stored text of the window's one play item, and its material's id.
    static QString storedText(int iProgram, int& iMaterial)
    {
        Content::Program program;
        iMaterial = 0;
        if (!programStore()->getProgramInfoByID(program, iProgram) || program.PageList.size() != 1)
            return QString();
        for (const auto& window : program.PageList.front().WindowsList)
            for (const auto& item : window.PlayItemList)
                iMaterial = item.materialNo;
        QString strText;
        Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->getDocumentTextByID(strText, iMaterial);
        return strText;
    }

    std::unique_ptr<CProgramEditorMainWidget> m_pFrame;
};

} // namespace

TEST_F(CTextReleaseTest, ATextTypedOrEditedInTheEditorReachesTheTerminalAsItsDocumentStatesIt)
{
    const QByteArray imported = "Harbour office: open on weekdays from 9 to 5.30pm";
    ASSERT_EQ(imported.size(), 49);
    const int iImported = Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->addStaticMaterial(
        writeFile(QStringLiteral("office.txt"), imported), false);
    ASSERT_GT(iImported, 0);
    struct SCase
    {
        const char* szWhat;
        int iMaterial; // played by the stored window; 0: a new window is drawn
        QString strTyped;
        QString strStored;
    };
    const SCase cases[] = {
        {"typed into a new text window", 0, QStringLiteral("Opening hours: 9 to 17 daily."),
         QStringLiteral("Opening hours: 9 to 17 daily.")},
        {"an imported text edited", iImported, QStringLiteral(", Sat 9"),
         QString::fromLatin1(imported) + QStringLiteral(", Sat 9")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const int iProgram = storeProgram(c.szWhat, c.iMaterial);
        ASSERT_TRUE(m_pFrame->openProgram(iProgram));
        QGraphicsView* pView = pageView();
        ASSERT_NE(pView, nullptr);
        // The canvas has the keyboard, as a click into it gives it on a desktop.
        pView->setFocus();
        if (c.iMaterial == 0) {
            // Drawn with its tool; the new window edits with the keyboard focus.
            click("textWindowBtn");
            QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, pView->mapFromScene(QPointF(600, 400)));
        }
        CDocumentWindowItem* pWindow = textWindow();
        ASSERT_NE(pWindow, nullptr);
        if (c.iMaterial != 0) {
            // A click selects the window, a double click starts editing at the end of its text.
            const QPoint centre = pView->mapFromScene(pWindow->sceneBoundingRect().center());
            QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(pView->viewport(), Qt::LeftButton, {}, centre);
        }
        ASSERT_TRUE(pWindow->isEditing());
        QTest::keyClick(pView, Qt::Key_End);
        QTest::keyClicks(pView, c.strTyped);
        // Saved while the text is still being typed.
        click("saveBtn");
        int iMaterial = 0;
        ASSERT_EQ(storedText(iProgram, iMaterial), c.strStored);

        const uplinqwire::SFetchResult received = release(iProgram);
        ASSERT_TRUE(received.bComplete) << received.strError;
        const SStatedMaterials stated = compareStatedMaterials(received);
        EXPECT_EQ(stated.nCompared, 1);
        EXPECT_EQ(stated.strMismatches, "");
        for (const auto& file : received.files) {
            if (file.nKind == uplinqwire::kFileMaterial) {
                EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(file.data.data()), int(file.data.size())),
                          c.strStored.toUtf8());
            }
        }
    }
}

} // namespace Canvasmith
