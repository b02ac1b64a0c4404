#pragma once
#include <cstdint>

namespace ovixhub {

// Identifier carried between the host and its plug-ins (the schedule
// editor's saved-schedule signal). The host registers "ID" and
// "ovixhub::ID" with Qt's meta-type system as aliases of unsigned int.
using ID = std::uint32_t;

} // namespace ovixhub
