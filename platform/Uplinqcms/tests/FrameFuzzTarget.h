// One fuzz input through the frame parser and every payload decoder. Shared
// by the bounded gtest fuzz run and the optional libFuzzer target; aborts
// (through its checks) when the parser breaks one of its promises.
#pragma once

#include <cstddef>
#include <cstdint>

void exerciseFrameParser(const uint8_t* pData, size_t nSize);
