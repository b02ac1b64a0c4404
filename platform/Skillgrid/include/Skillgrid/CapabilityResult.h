// What a capability parser answers. Anything but Ok leaves the record empty.
#pragma once

namespace Skillgrid {
namespace TinyCapability {

enum CapabilityResult
{
    Ok = 0,
    EmptyText = 1,     // no text at all
    NotWellFormed = 2, // not XML, or cut off before its end
    WrongRoot = 3,     // the root element is not the record's own
    TooDeep = 4,       // nested deeper than any capability file
};

} // namespace TinyCapability
} // namespace Skillgrid
