#pragma once
#include <QString>

// Checks of a plug-in file as the host's loader sees it, shared by the
// plug-ins' tests. They report through GoogleTest expectations.

// The metadata read without loading the file: IID, class name and the
// host interface the plug-in names under the interface key.
void expectPluginMetadata(const QString& strFile, const QString& strIid, const QString& strClassName,
                          const QString& strInterfaceIid);

// The loader hands out one instance until it is deleted, then a new one.
void expectOneInstanceUntilDeleted(const QString& strFile);
