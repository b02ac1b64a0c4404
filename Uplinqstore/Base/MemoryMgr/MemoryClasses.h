// Object sizes that fix the block sizes of the memory classes with a known user.
// Each private record allocated from a class asserts that it fits.
#pragma once

#include <cstddef>

namespace Wirekit {

constexpr std::size_t kSmallPrivateSize = 64;          // class 6: object, member and signal records
constexpr std::size_t kThreadControlPrivateSize = 128; // class 7: thread freeze control
constexpr std::size_t kLinkObjectSize = 1536;          // class 1: client links
constexpr std::size_t kServerLinkObjectSize = 49392;   // class 1001: TCP server links

} // namespace Wirekit
