// The bytes of a fixed-layout wire record, as they go into a frame.
#pragma once

#include <Uplinqwire/Messages.h>

#include <cstdint>

namespace termsim {

template<class Record>
uplinqwire::Bytes bytesOf(const Record& record)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return uplinqwire::Bytes(p, p + sizeof(record));
}

} // namespace termsim
