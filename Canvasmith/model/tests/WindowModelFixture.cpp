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

Skillgrid::TinyCapability::WinSize sizeRow(ProgramWindowType::Type enumType, QSize defaultSize, QSize minSize,
                                           QSize maxSize)
{
    Skillgrid::TinyCapability::WinSize row;
    const auto info = ProgramWindowType::windowType2WinMaterialInfo(enumType);
    row.WinMaterialInfo.materialType = info.materialType;
    row.WinMaterialInfo.staticMaterialType = info.staticMaterialType;
    row.WinMaterialInfo.dynamicType = info.dynamicType;
    row.WinMaterialInfo.otherType = info.otherType;
    row.hasDefaultSize = defaultSize.isValid();
    row.defaultWidth = defaultSize.width();
    row.defaultHeight = defaultSize.height();
    row.hasWidth = row.hasHeight = minSize.isValid();
    row.minWidth = minSize.width();
    row.minHeight = minSize.height();
    row.maxWidth = maxSize.width();
    row.maxHeight = maxSize.height();
    return row;
}

void WindowStoreTest::SetUp()
{
    EditorFolderTest::SetUp();
    ASSERT_TRUE(m_context.setProgram("normal", 1920, 1080));
    editingResources()->clearRecord();
}

int WindowStoreTest::addAppMaterial(const QString& strName)
{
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
