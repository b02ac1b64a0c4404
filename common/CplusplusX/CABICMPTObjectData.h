#pragma once

namespace CplusplusX {

class CABICMPTObject;

// Base of the data objects that the library's public classes keep behind a
// shared pointer, so that the public objects hold nothing but that pointer.
struct CABICMPTObjectData
{
    virtual ~CABICMPTObjectData();

    // Non-owning: the object that owns this data (set by its constructor).
    CABICMPTObject* m_pOwner = nullptr;
};

} // namespace CplusplusX
