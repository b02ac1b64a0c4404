// The settings and terminals of a test LAN of its own, shared by the
// library's tests and the discovery panel's. Any thread.
#pragma once

#include <CLanTerminal.h>
#include <Lanprobe/LanprobeSettings.h>

#include <cstddef>
#include <cstdint>

namespace lanprobetest {

// Each side of a password-proving exchange runs a slow key derivation
// (about 0.1 s alone, many times that when the tests load the machine):
// the tests give an exchange far longer than a quiet LAN needs. No test
// waits for it to run out.
constexpr uint32_t kExchangeTimeoutMs = 20000;
// Tests whose exchanges with silent addresses run out (a terminal that is
// off, a neighbour that never answers) give them this: still many times
// what a live terminal's exchange takes on a busy machine.
constexpr uint32_t kRunOutExchangeTimeoutMs = 10000;

// A random group in 239.255/16 and a port free at the moment, the loopback
// interface, short spread, repeat gap and retry (100, 300, 300 ms), and
// exchanges within nExchangeTimeoutMs.
Lanprobe::SSettings testLanSettings(uint32_t nExchangeTimeoutMs);
// A terminal on 127.0.0.<nHost> in the settings' group: serial SN<nHost>,
// MAC 02-4C-00-00-00-<nHost>, manager password "Manager#<nHost>".
termsim::SLanTerminalConfig lanTerminalConfig(const Lanprobe::SSettings& settings, int nHost);
// The exchanges the terminal was offered so far (the KeyOffers it received).
size_t keyOffersReceived(termsim::CLanTerminal& terminal);

} // namespace lanprobetest
