// A singleton type that the test program and both probe libraries use.
#pragma once

#include <Keel/CSingleton.h>

namespace KeelTest {

class CSharedProbe : public Keel::CSingleton<CSharedProbe>
{
    friend class Keel::CSingleton<CSharedProbe>;

public:
    int m_nValue = 0;

private:
    CSharedProbe() = default;
};

} // namespace KeelTest
