// Seeds a large program for the editor's benchmark and its tests: generated
// pictures imported into the material store and one stored program whose
// pages mix window kinds within the creation rules of a 1920 x 1080 normal
// program and whose materials stay within the program-wide limits, so the
// program area saves it. The material and program stores must already run
// in the current program folder. GUI thread.
#pragma once
#include <Datacourt/ProgramWindowType.h>

#include <QString>

#include <vector>

namespace Canvasmith {

struct ProgramSeedShape
{
    int iPages = 32;
    int iWindowsPerPage = 16; // at most 16, the page limit
    int iPictures = 256;
};

// The kinds of the windows of page iPage (0-based), iWindows of them, laid
// out row by row on a 4 by 4 grid.
std::vector<Datacourt::ProgramWindowType::Type> seededPageKinds(int iPage, int iWindows);

// Writes the pictures into strFolder, imports them and stores the program
// "Benchmark" of that shape: its id, or -1 with the reason in *pError.
int seedProgram(const QString& strFolder, const ProgramSeedShape& shape, QString* pError);

} // namespace Canvasmith
