#pragma once
#include <Datacourt/ProgramRecords.h>

class QWidget;

namespace Canvasmith {

// Warns, in a notice that stays until it is closed, of every material of the
// program that a release would stop at: gone from the material library or
// its file removed. Nothing is shown when there is none. GUI thread.
void showMissingMaterials(const Datacourt::ProgramModuleNameSpace::Program& program, QWidget* pParent);

} // namespace Canvasmith
