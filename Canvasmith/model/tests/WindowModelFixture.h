// Fixtures of the window model's tests: a 1920 by 1080 normal program in
// the stand-in context, with (WindowStoreTest) or without the data
// library's stores, and stored window records to build models from.
#pragma once
#include "CTestProgramContext.h"
#include "EditorFolderTest.h"
#include "model/CWindowDataContainer.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace Canvasmith {

using Datacourt::ProgramWindowType;
using Datacourt::ProgramModuleNameSpace::PlayItem;
using Datacourt::ProgramModuleNameSpace::Windows;
using Datacourt::TinyXMLNameSpace::Position;

// A stored window of that type at (0, 0, 400, 400) uniform, layer 1.
Windows storedWindow(ProgramWindowType::Type enumType, int iId = 1);
PlayItem storedItem(int iId, int iMaterialNo);

class WindowGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_context.setProgram("normal", 1920, 1080)); }

    CTestProgramContext m_context;
};

class WindowStoreTest : public EditorFolderTest
{
protected:
    void SetUp() override;

    int addAppMaterial(const QString& strName);
    int addPdfMaterial(const QString& strName);
    int addTextMaterial(const QString& strText);
    // What the editing-resource record would hold for a program of these
    // windows, counted as the frame counts a loaded program.
    static std::map<int, int> referencesOf(const std::vector<const CWindowDataContainer*>& vecWindows);
    static std::map<int, int> records();
};

} // namespace Canvasmith
