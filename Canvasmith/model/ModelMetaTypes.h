// Qt meta types of the argument types that the editor's models signal, so
// that signal spies and queued connections can carry them. Declared once,
// here, for the whole editor.
#pragma once
#include "model/SubWindowType.h"

#include <Datacourt/ProgramRecords.h>
#include <Datacourt/ProgramWindowType.h>

#include <QMetaType>

#include <string>
#include <vector>

Q_DECLARE_METATYPE(Datacourt::TinyXMLNameSpace::Position)
Q_DECLARE_METATYPE(Datacourt::ProgramWindowType::Type)
Q_DECLARE_METATYPE(Canvasmith::SubWindowType::Type)
Q_DECLARE_METATYPE(std::string)

namespace Canvasmith {

// Registers the types above under the names the models' signals spell
// ("Datacourt::ProgramWindowType::Type", "SubWindowType::Type", ...), so
// connections by signature find them. Safe to call more than once.
void registerModelMetaTypes();

} // namespace Canvasmith
