#include "area/ProgramPageEntry.h"

#include "model/CPageDataContainer.h"
#include "page/CProgramPageScene.h"
#include "page/CProgramPageView.h"

namespace Canvasmith {

// The view goes first: it must not outlive the scene it shows.
ProgramPageEntry::~ProgramPageEntry()
{
    delete view;
    delete scene;
}

} // namespace Canvasmith
