// Fieldutil: network utility layer (module, HTTP server, HTTP client).
#pragma once

#include <Fieldutil/NetUtils.h>
#include <Fieldutil/NetHttpServer.h>
#include <Fieldutil/NetHttpClient.h>
