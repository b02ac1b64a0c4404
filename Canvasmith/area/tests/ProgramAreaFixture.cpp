/*
 * Builds the surroundings the program area's tests run in and gives them short ways to act on it.
 * Setup puts dialogs under the test's control and shows a real area window; teardown undoes this
 * in reverse. The record builders return plain data, which openUnstored hands to the area, while
 * the other helpers work on the live area's widgets, its current scene and the toasts recorded
 * meanwhile.
 */
#include "ProgramAreaFixture.h"

#include "area/CPageTabWidget.h"
#include "page/CProgramPageScene.h"

#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QTest>

namespace Canvasmith {

void ProgramAreaTest::SetUp()
{
    EditorFolderTest::SetUp();
    // The seams are one shared instance, so records left from before this test are dropped first.
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    m_pArea = std::make_unique<CProgramArea>();
    m_pArea->resize(1600, 900);
    m_pArea->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pArea.get()));
}

void ProgramAreaTest::TearDown()
{
    // The area goes first, while the dialog seams and the base fixture's folder are still there
    // for whatever its destruction does.
    m_pArea.reset();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(false);
    Loomkit::CTestSeams::Instance()->clearDefaultAnswer();
    Loomkit::CTestSeams::Instance()->clear();
    EditorFolderTest::TearDown();
}

Program ProgramAreaTest::newProgram(const std::string& strType, int iWidth, int iHeight,
                                    const std::string& strResolutionName)
{
    Program program;
    program.programName = "Lobby";
    program.programType = strType;
    program.Resolution.resolutionName = strResolutionName;
    program.Resolution.imageWidth = iWidth;
    program.Resolution.imageHeight = iHeight;
    // What a new program must not keep.
    program.shareProperty = "private";
    program.approveState = "notPass";
    program.orgNo = 7;
    return program;
}

Page ProgramAreaTest::storedPage(int iId, const std::string& strName)
{
    Page page;
    page.id = iId;
    page.PageBasicInfo.initDefault();
    page.PageBasicInfo.pageName = strName;
    return page;
}

Windows ProgramAreaTest::storedWindow(ProgramWindowType::Type enumType, int iId)
{
    Windows window;
    window.id = iId;
    window.Position = Datacourt::TinyXMLNameSpace::Position(0, 0, 400, 400);
    // The id doubles as the layer, so windows with different ids get different layers.
    window.layerNo = iId;
    window.WinMaterialInfo = ProgramWindowType::windowType2WinMaterialInfo(enumType);
    return window;
}

void ProgramAreaTest::openUnstored(const std::vector<Page>& pages)
{
    Program program = newProgram();
    program.id = 99;
    program.PageList = pages;
    m_pArea->setProgram(program);
}

CPageTabWidget* ProgramAreaTest::tabStrip() const
{
    return m_pArea->findChild<CPageTabWidget*>("pageTabWidget");
}

// Returns null if the scene added no window. A new window is expected at the end of the page's
// list: with 2 windows before the call, it is read at index 2.
std::shared_ptr<CWindowDataContainer> ProgramAreaTest::addWindow(ProgramWindowType::Type enumType, QPointF point)
{
    const auto pPage = currentPage();
    const int iBefore = pPage->getWindowCount();
    m_pArea->getCurrentScene()->createWindowOfType(point, enumType);
    return pPage->getWindowCount() > iBefore ? pPage->getWindowDataContainerByIndex(iBefore) : nullptr;
}

void ProgramAreaTest::clearRecords()
{
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
}

QStringList ProgramAreaTest::toasts() const
{
    return Loomkit::CTestSeams::Instance()->toasts();
}

QString ProgramAreaTest::lastToast() const
{
    const QStringList all = toasts();
    return all.isEmpty() ? QString() : all.last();
}

// A missing button fails the test, but ASSERT_TRUE leaves only this helper; the calling test runs
// on.
void ProgramAreaTest::click(const char* pszObjectName)
{
    auto* pButton = m_pArea->findChild<QAbstractButton*>(pszObjectName);
    ASSERT_TRUE(pButton) << pszObjectName;
    QTest::mouseClick(pButton, Qt::LeftButton);
}

} // namespace Canvasmith
