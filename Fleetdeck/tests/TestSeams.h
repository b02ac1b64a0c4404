// The seams (toasts, dialogs, file choosers) the device tests watch and answer.
#pragma once

#include <Loomkit/CTestSeams.h>

inline Loomkit::CTestSeams* seams()
{
    return Loomkit::CTestSeams::Instance();
}
