// Texts of the LAN discovery library's error codes (module 13), which the
// network-parameter dialog shows after "Modify network parameter failed.".
#pragma once

namespace Datacourt {

class CErrorInfoMgr;

void registerLanprobeErrorTexts(CErrorInfoMgr& errors);

} // namespace Datacourt
