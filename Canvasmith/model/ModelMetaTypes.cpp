/*
 * Registers the models' signal argument types with Qt at run time.
 */
#include "model/ModelMetaTypes.h"

namespace Canvasmith {

void registerModelMetaTypes()
{
    qRegisterMetaType<Datacourt::TinyXMLNameSpace::Position>("Datacourt::TinyXMLNameSpace::Position");
    qRegisterMetaType<Datacourt::ProgramWindowType::Type>("Datacourt::ProgramWindowType::Type");
    qRegisterMetaType<SubWindowType::Type>("SubWindowType::Type");
    qRegisterMetaType<std::string>("std::string");
    // Needs no Q_DECLARE_METATYPE, since Qt itself covers std::vector of a known type.
    qRegisterMetaType<std::vector<int>>("std::vector<int>");
}

} // namespace Canvasmith
