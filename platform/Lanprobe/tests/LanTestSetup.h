// The settings and terminals of a test LAN of its own, shared by the
// library's tests and the discovery panel's. Any thread.
#pragma once

#include <CLanTerminal.h>
#include <Lanprobe/LanprobeSettings.h>

#include <cstdint>

namespace lanprobetest {

// A random group in 239.255/16 and a port free at the moment, the loopback
// interface, short spread, repeat gap and retry (100, 300, 300 ms), and
// exchanges within nExchangeTimeoutMs.
Lanprobe::SSettings testLanSettings(uint32_t nExchangeTimeoutMs);
// A terminal on 127.0.0.<nHost> in the settings' group: serial SN<nHost>,
// MAC 02-4C-00-00-00-<nHost>, manager password "Manager#<nHost>".
termsim::SLanTerminalConfig lanTerminalConfig(const Lanprobe::SSettings& settings, int nHost);

} // namespace lanprobetest
