/*
 * Turns generated media files into stored materials: each method writes its file, then passes the
 * path to one shared import helper, whose result is the material id.
 */
#include "EditorFolderTest.h"

#include <TestVideo.h>

#include <Datacourt/CProgramResourceManager.h>

#include <Keel/CSingleton.h>

namespace Canvasmith {

namespace {

int importMaterial(const QString& strPath)
{
    return Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->addStaticMaterial(strPath, false);
}

} // namespace

int EditorFolderTest::addPictureMaterial(const QString& strName, int nWidth, int nHeight)
{
    return importMaterial(writePng(strName, nWidth, nHeight));
}

int EditorFolderTest::addAudioMaterial(const QString& strName, int nMilliseconds)
{
    return importMaterial(writeWav(strName, nMilliseconds));
}

int EditorFolderTest::addVideoMaterial(const QString& strName, int nFrames)
{
    const QString strPath = folder() + QLatin1Char('/') + strName;
    // A video that cannot be written is never imported and gives -1, like a refused one.
    return writeTestVideo(strPath.toStdString(), nFrames) ? importMaterial(strPath) : -1;
}

} // namespace Canvasmith
