// The calling thread's last error of the Fieldutil layer.
#pragma once

#include <cstdint>

namespace Fieldutil {

void SetLastError(uint32_t dwCode);
uint32_t GetLastError();

// Sets the code and answers 0, for "return Fail(...)" in exported calls.
int Fail(uint32_t dwCode);

// Sets 0 and answers 1.
int Succeed();

} // namespace Fieldutil
