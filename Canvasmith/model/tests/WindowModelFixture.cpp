/*
 * Builds the records and the store-backed setup from which the window model's tests start. The app
 * and PDF helpers write a small file through the folder fixture and register it with the material
 * store, whose id the tests then put into windows. Material use is counted in two ways: records()
 * reads the shared editing record, which SetUp empties after loading the program, while
 * referencesOf() feeds a one-page program to a counter of its own and leaves the shared record
 * alone.
 */
#include "WindowModelFixture.h"

#include "model/DataLibrary.h"

namespace Canvasmith {

Windows storedWindow(ProgramWindowType::Type enumType, int iId)
{
    Windows windows;
    windows.id = iId;
    windows.Position = Position(0, 0, 400, 400);
    windows.layerNo = 1;
    windows.WinMaterialInfo = ProgramWindowType::windowType2WinMaterialInfo(enumType);
    return windows;
}

PlayItem storedItem(int iId, int iMaterialNo)
{
    PlayItem item;
    item.id = iId;
    item.materialNo = iMaterialNo;
    return item;
}

void WindowStoreTest::SetUp()
{
    EditorFolderTest::SetUp();
    ASSERT_TRUE(m_context.setProgram("normal", 1920, 1080));
    editingResources()->clearRecord();
}

int WindowStoreTest::addAppMaterial(const QString& strName)
{
    // The space after \x04 matters: a hex escape takes in all hex digits that follow, so a
    // directly attached "a" would become part of it.
    return materialStore()->addStaticMaterial(writeFile(strName, "PK\x03\x04 app package"), false);
}

int WindowStoreTest::addPdfMaterial(const QString& strName)
{
    return materialStore()->addStaticMaterial(writeFile(strName, "%PDF-1.4\n%%EOF\n"), false);
}

int WindowStoreTest::addTextMaterial(const QString& strText)
{
    return materialStore()->addTextMaterial(strText);
}

std::map<int, int> WindowStoreTest::referencesOf(const std::vector<const CWindowDataContainer*>& vecWindows)
{
    Datacourt::ProgramModuleNameSpace::Program program;
    program.PageList.emplace_back();
    for (const CWindowDataContainer* pWindow : vecWindows)
        program.PageList.back().WindowsList.push_back(pWindow->toWindows());
    Datacourt::EditingProgramResourceManager counter;
    counter.addRecord(program);
    return counter.records();
}

std::map<int, int> WindowStoreTest::records()
{
    return editingResources()->records();
}

} // namespace Canvasmith
