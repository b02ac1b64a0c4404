// Content files for the tests of the folder import and the update: the
// import reads pictures through the program's picture check, so a picture
// must be one.
#pragma once
#include <QString>

namespace Tapsuite {

// Writes the file, making its folders: a picture name (png, jpg, jpeg in
// any letter case) gets a small whole picture of that format, cut at half
// its length when bTorn; any other name its own path as bytes.
bool writeContentFile(const QString& strPath, bool bTorn = false);

} // namespace Tapsuite
