// The files the skin library registers under ":/Velmo/", written out from
// the design's lists; and where the built library lies.
#pragma once
#include <QString>
#include <QStringList>

namespace VelmoskinTest {

// Every resource path of the twelve trees (":/Velmo/..."), each once.
QStringList SkinFilePaths();

// The built library in the program folder's "skins" folder.
QString SkinLibraryPath();

} // namespace VelmoskinTest
