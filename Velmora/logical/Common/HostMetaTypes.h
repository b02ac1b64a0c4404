#pragma once

namespace Velmora {

// Registers the host interfaces' types with Qt's meta-type system ("ID" and
// "ovixhub::ID" as aliases of unsigned int), so that plug-in signals
// carrying them connect by their text signatures. Safe to call repeatedly.
void RegisterHostMetaTypes();

} // namespace Velmora
