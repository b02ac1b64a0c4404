// Precompiled Qt headers for Qt-heavy targets.
#pragma once
#ifdef __cplusplus
#include "VelmoraStdPch.h"
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#endif
