// The sub-windows inside clock, countdown and event windows. They have no
// stored word (each has its own place in the window record), only the
// caption with which the sub-window pane lists them.
#pragma once
#include <QString>

namespace Canvasmith {

struct SubWindowType
{
    enum Type
    {
        NoSubWindow = -1,
        ClockIcon = 0,     // clock window
        Date = 1,          // clock window
        Weekday = 2,       // clock window
        Time = 3,          // clock window
        RemainingTime = 4, // countdown window
        EventTitle = 14,   // event window from here on
        PeopleIcon = 15,
        Prompt = 16,
        InsidePeopleTitle = 17,
        InsidePeopleNumber = 18,
        AvailablePeopleTitle = 19,
        AvailablePeopleNumber = 20,
        MaskPrompt = 21,
        MaskIcon = 22,
        TemperaturePrompt = 23,
        TemperatureIcon = 24,
    };
    // The translated caption; "" for RemainingTime, for 5 to 13 and for any
    // value that names no sub-window; "Unknown" for NoSubWindow.
    static QString type2QString(int nType);
};

} // namespace Canvasmith
