// Turns the elements of the dynamic capability files into typed records.
// A missing element gives the record's empty values.
#pragma once
#include <Skillgrid/CapElement.h>
#include <Skillgrid/ProgramCap.h>
#include <Skillgrid/WinList.h>

namespace Skillgrid {
namespace TinyCapability {

WinMaterialInfo readWinMaterialInfo(const CapElement& element);
WinCapList readWinCapList(const CapElement& winCapList);
ProgramCap readProgramCap(const CapElement& element);
WinList readWinList(const CapElement& element);

} // namespace TinyCapability
} // namespace Skillgrid
