// Runs a test case inside a private network namespace (a user namespace, no
// root needed): loopback up with multicast on and a multicast route, so
// simulated terminals on 127.0.0.x hear a real multicast inquiry and nothing
// reaches the machine's network. Used as the first line of such a test:
//
//     LANPROBE_IN_NAMESPACE();
//
// Outside the namespace it runs the same test case again inside one and
// reports its result (or skips, saying why, where namespaces are not allowed).
#pragma once

#include <gtest/gtest.h>

namespace lanprobetest {

bool insideNamespace();
// Runs the current test case in a namespace; fails the test when it failed there.
void runInNamespace();

} // namespace lanprobetest

#define LANPROBE_IN_NAMESPACE()                 \
    do {                                        \
        if (!lanprobetest::insideNamespace()) { \
            lanprobetest::runInNamespace();     \
            return;                             \
        }                                       \
    } while (0)
