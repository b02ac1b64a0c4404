#pragma once
#include <QRect>
#include <QVector>

class QEvent;
class QObject;

namespace Velmora {

// What the application object does for every widget of the process, kept
// apart from it so that it can be tested without one. GUI thread only.

// A tool-tip request for a receiver without a tool tip of its own that is
// not a line edit: shows its "text" (else "currentText") property as a
// plain-text tip at the request's position and answers true. Answers false
// when the request is left to Qt's normal handling.
bool ShowTextAsToolTip(QObject* pReceiver, QEvent* pEvent);

// True when the screens reach 1024 pixels to the right and 768 down, by one
// screen or between them; false without a screen.
bool IsScreenSizeEnough(const QVector<QRect>& screens);

// Lets the Windows font names of the style sheets and painted texts fall
// back to the nearest installed faces ("Microsoft YaHei", also spelt
// "MicrosoftYaHei", and "Arial"), so texts keep their width on Linux.
void InstallFontSubstitutions();

} // namespace Velmora
