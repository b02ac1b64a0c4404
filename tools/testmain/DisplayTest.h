// Tests that need a real display: their suites end in "DisplayTest", their
// binary is registered with vlm_display_tests (cmake/VelmoraBuild.cmake),
// and ./check.sh display runs them under Xvfb with a plain window manager.
// Anywhere else (offscreen, no display) they skip themselves.
#pragma once
#include <QGuiApplication>
#include <gtest/gtest.h>

#define VLM_SKIP_WITHOUT_DISPLAY()                                                                             \
    do {                                                                                                       \
        if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsEmpty("DISPLAY")) \
            GTEST_SKIP() << "needs a real X display with a window manager: ./check.sh display";                \
    } while (false)
