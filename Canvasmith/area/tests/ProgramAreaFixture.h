// Fixture of the program area's tests: a program folder with the data
// library's stores started in it (the program store included), one program
// area shown on the offscreen screen, the toolkit's dialogs answered and
// busy jobs run without the overlay, and helpers that build programs,
// pages and windows.
#pragma once
#include "EditorFolderTest.h"
#include "area/CProgramArea.h"
#include "model/CPageDataContainer.h"

#include <Datacourt/ProgramWindowType.h>

#include <QStringList>

#include <memory>

namespace Canvasmith {

class CPageTabWidget;
class CProgramPageScene;

using Datacourt::ProgramWindowType;
using Program = Datacourt::ProgramModuleNameSpace::Program;
using Page = Datacourt::ProgramModuleNameSpace::Page;
using Windows = Datacourt::ProgramModuleNameSpace::Windows;

class ProgramAreaTest : public EditorFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A program record as the new-program dialog makes it (id 0).
    static Program newProgram(const std::string& strType = "normal", int iWidth = 1920, int iHeight = 1080,
                              const std::string& strResolutionName = "1920*1080");
    // A stored page with that id and name.
    static Page storedPage(int iId, const std::string& strName);
    // A stored window of that type at (0, 0, 400, 400) uniform.
    static Windows storedWindow(ProgramWindowType::Type enumType, int iId);
    // A program that is not in the store (id 99) with these pages.
    void openUnstored(const std::vector<Page>& pages);

    CPageTabWidget* tabStrip() const;
    // A window of that type drawn on the shown page at the point.
    std::shared_ptr<CWindowDataContainer> addWindow(ProgramWindowType::Type enumType, QPointF point = QPointF());
    std::shared_ptr<CPageDataContainer> currentPage() const { return m_pArea->getCurrentPageDataContainer(); }
    // Forgets the recorded toasts and questions; jobs still run without overlay.
    static void clearRecords();
    // The toasts shown since the test began or the last clearRecords.
    QStringList toasts() const;
    QString lastToast() const;
    // Clicks the widget of the area with that object name.
    void click(const char* pszObjectName);

    std::unique_ptr<CProgramArea> m_pArea;
};

} // namespace Canvasmith
