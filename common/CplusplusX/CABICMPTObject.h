#pragma once

#include <memory>

#include "CABICMPTObjectData.h"

namespace CplusplusX {

// Abstract owner of a data object; derived classes reach their own data
// through data<T>(). The data is shared only by copies that choose to share.
class CABICMPTObject
{
public:
    virtual ~CABICMPTObject() = 0;

protected:
    // Creates a plain data object.
    CABICMPTObject();
    // Takes ownership of pData (deleted again if the counter cannot be
    // allocated; the allocation error then propagates).
    explicit CABICMPTObject(CABICMPTObjectData* pData);

    CABICMPTObject(const CABICMPTObject&) = delete;
    CABICMPTObject& operator=(const CABICMPTObject&) = delete;

    template<class T>
    T* data() const
    {
        return static_cast<T*>(m_pData.get());
    }

private:
    std::shared_ptr<CABICMPTObjectData> m_pData;
};

} // namespace CplusplusX
