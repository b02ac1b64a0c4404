// libFuzzer entry of the frame parser (built with -DUPLINQ_FUZZER=ON under clang).
#include "../FrameFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    exerciseFrameParser(pData, nSize);
    return 0;
}
