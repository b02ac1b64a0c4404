#pragma once
// Helpers of the tests that run the client against a program folder of
// their own: ports nobody else holds, the local administrator, and the stop
// of what the data library's start-up leaves open.

#include <Datacourt/PortConfigurationStruct.h>

namespace VelmoraTest {

// Gives every listen port of the configuration (and its external twin) a
// free loopback port (vlmtest::freeLoopbackPort), so parallel programs never
// hold one when the port form checks it at its save.
void useFreePorts(Datacourt::PortConfigurationStruct& config);

// Registers "admin" (password "Abcdef12") in the data library's current
// program folder with a remembered login, automatic when autoLogin is true,
// so a started program passes the login dialog on its own.
bool seedAdministrator(bool autoLogin);

// Stops the five data managers that the start-up's InitDataManagers opens
// and its UnInitDataManagers keeps (the program stops them only at its
// exit), so a later test finds them closed and opens its own folder. Call
// after CInitLogicalObject::stopMainThreadSynch.
void stopManagersTheStartUpKeeps();

} // namespace VelmoraTest
