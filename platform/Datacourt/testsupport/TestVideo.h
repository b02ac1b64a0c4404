#pragma once
#include <string>

// Writes a tiny AVI video (10 frames per second) for the import tests.
bool writeTestVideo(const std::string& strPath, int nFrames);
