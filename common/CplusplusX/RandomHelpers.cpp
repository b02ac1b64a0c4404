/*
 * Draws one number per call; randomInt(6, 1) swaps its bounds and yields 1 to 6, both included.
 */
#include "RandomHelpers.h"

#include <random>
#include <utility>

namespace CplusplusX {

int randomInt(int nLow, int nHigh)
{
    // The distribution requires its lower bound first.
    if (nLow > nHigh)
        std::swap(nLow, nHigh);
    std::random_device device;
    std::mt19937 engine(device());
    std::uniform_int_distribution<int> distribution(nLow, nHigh);
    return distribution(engine);
}

} // namespace CplusplusX
