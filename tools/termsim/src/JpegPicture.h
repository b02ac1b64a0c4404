// A small generated picture for screenshot answers: a baseline grey-scale
// JPEG whose 8 x 8 blocks form a gradient (each block one shade, so only DC
// coefficients are coded). Any viewer decodes it.
#pragma once

#include <cstdint>
#include <vector>

namespace termsim {

// nWidth and nHeight are rounded up to whole blocks (1..2048 each); nSeed
// shifts the shades, so two terminals send different pictures.
std::vector<uint8_t> makeJpeg(int nWidth, int nHeight, uint32_t nSeed);

} // namespace termsim
