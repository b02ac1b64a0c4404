#pragma once
// Pictures of what the operator sees: every shown window of the program
// drawn where it stands on the primary screen, windows first, then dialogs,
// then toasts and tool tips above them. Works on any platform plug-in
// (offscreen included), since each window draws itself. GUI thread.
#include <QImage>
#include <QString>

QImage grabScreen();
// Saves grabScreen() as <folder>/<name>-<width>x<height>.png (the screen's
// size); the path written, empty when saving failed.
QString saveScreen(const QString& strFolder, const QString& strName);
