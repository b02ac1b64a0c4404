#pragma once
// What every screenshot gallery does before and between its scenes: the
// toolkit's look, the window size from the command line, and a few passes
// of the event loop. GUI thread.
#include <QSize>
#include <QString>
#include <QStringList>

class QApplication;

namespace gallerykit {

// The toolkit's style and every style sheet of its folder, on the application.
void applyToolkitLook(QApplication& app);
// The argument after the option ("--screenshot <folder>"); empty without one.
QString argumentAfter(const QStringList& listArgs, const char* szOption);
// "--size <width>x<height>", else the fallback.
QSize sizeArgument(const QStringList& listArgs, const QSize& fallback = QSize(1920, 1080));
// Serves queued events nPasses times: layout requests travel up one parent per pass.
void settle(int nPasses = 4);

} // namespace gallerykit
