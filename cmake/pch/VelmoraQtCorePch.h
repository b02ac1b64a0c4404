// Precompiled Qt headers for targets that use Qt Core only (server-side code).
#pragma once
#ifdef __cplusplus
#include "VelmoraStdPch.h"
#include <QtCore>
#endif
