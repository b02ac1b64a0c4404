// Fixture of the editor's tests that need stored content: a program folder
// of its own with the data library's stores started in it, materials made
// from media written at test time, and a stand-in program context that is
// the current one for the length of the test.
#pragma once
#include "CTestProgramContext.h"

#include <ContentFolderTest.h>

namespace Canvasmith {

class EditorFolderTest : public ContentFolderTest
{
protected:
    // Each writes the file and imports it into the material store; the
    // material id, or -1 when the store refused it.
    int addPictureMaterial(const QString& strName, int nWidth, int nHeight);
    int addAudioMaterial(const QString& strName, int nMilliseconds);
    // A video of nFrames frames at 10 frames per second.
    int addVideoMaterial(const QString& strName, int nFrames);

    CTestProgramContext m_context;
};

} // namespace Canvasmith
