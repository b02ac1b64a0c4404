#pragma once

namespace CplusplusX {

// A uniformly distributed integer in the closed range [nLow, nHigh], from a
// freshly seeded engine at every call. Bounds given the wrong way round
// are taken as the same range.
int randomInt(int nLow, int nHigh);

} // namespace CplusplusX
