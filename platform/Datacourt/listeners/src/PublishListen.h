#pragma once
#include <Uplinqstore/UplinqInfoPublish.h>

#include <QString>

#include <cstdint>
#include <string>

// The data layer's listeners of the publish server (the schedule port's and
// the upgrade ports') start the server and listen alike.
namespace Datacourt {

// Starts the publish server and listens on strAddress:nPort (0: the system
// picks) with fnCallback, pUserData and byMode; the listener's handle, or -1
// once the failure is logged under strWho ("public listener") with the last
// error nStartError when the server does not start, ErrInvalidArgument for an
// address too long and ErrInvalidPort when the port cannot be listened on.
// A failed listen stops the server again.
int openPublishListener(const QString& strWho, const std::string& strAddress, int nPort,
                        NET_UIPS_PUBLISH_CALLBACK fnCallback, void* pUserData, uint8_t byMode, int nStartError);

} // namespace Datacourt
