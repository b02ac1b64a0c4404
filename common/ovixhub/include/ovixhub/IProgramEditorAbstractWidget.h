#pragma once
#include "ovixhub/IAbstractWidget.h"

namespace ovixhub {

// The program editor's widget; the host reaches it by dynamic_cast from
// the IAbstractWidget it got from the editor plug-in.
class IProgramEditorAbstractWidget : public IAbstractWidget
{
public:
    // Runs the new-program dialog; true when a new program was started.
    virtual bool newProgram() = 0;
    // Opens the stored program with this id for editing; true on success.
    virtual bool openProgram(int id) = 0;
};

} // namespace ovixhub
