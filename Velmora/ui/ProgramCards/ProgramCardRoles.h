#pragma once
#include <Qt>

namespace Velmora {

// Roles of the program list model that the cards read (column 0).
namespace ProgramCardRoles {
constexpr int Check = Qt::CheckStateRole; // 10
constexpr int HeaderCount = 257;          // header: count of a full page
constexpr int ProgramId = 259;
constexpr int Name = 260;
constexpr int Type = 261;
constexpr int Resolution = 262;
constexpr int ModifyTime = 263;
constexpr int Thumbnail = 264;
constexpr int FirstButtonPixmap = 265; // 265..269: Edit, Preview, Cut-in, Release, Set Default
constexpr int FirstButtonText = 466;   // 466..470: their texts
} // namespace ProgramCardRoles

} // namespace Velmora
