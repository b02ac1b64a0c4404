#pragma once
#include <QString>

// Checks of a plug-in file as the host's loader sees it, shared by the
// plug-ins' tests. They report through GoogleTest expectations.

// The metadata read without loading the file: IID, class name and the
// host interface the plug-in names under the interface key.
void expectPluginMetadata(const QString& strFile, const QString& strIid, const QString& strClassName,
                          const QString& strInterfaceIid);

// The loader hands out one instance until it is deleted, then a new one;
// the file is unloaded again at the end.
void expectOneInstanceUntilDeleted(const QString& strFile);

// A manager plug-in as the loader hands it out: named szName, no page before
// init, cast to its own class szClass, to the host interface (by name and
// IID) and to QObject, never to szOtherClass; then one instance until deleted.
void expectManagerPluginInstance(const QString& strFile, const char* szName, const char* szClass,
                                 const char* szOtherClass);
