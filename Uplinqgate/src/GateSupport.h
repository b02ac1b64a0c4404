// Small helpers shared by the gate's wrappers. Any thread.
#pragma once
#include <QByteArray>
#include <QString>

#include <string>

namespace uplinqgate {

// The program folder (the executable's folder unless the program set
// another one in Keel::FileUtil), ending with "/".
QString programFolder();
// "StorageFile" under the program folder, where uploaded files are kept.
QString storageFolder();
// Stores {1, nCode} as the calling thread's last error and logs the failure.
void setSdkError(const char* szWhat, int nCode);
// Creates "log/<szSub>/" under the program folder and returns it in the
// system code page, for an SDK's SetLogToFile.
QByteArray sdkLogFolder(const char* szSub);
// Copies a listen address into a 128-byte record field; false when it does not fit.
bool copyAddress(char* pField, const std::string& strAddress);
// Copies a text with its terminator into a record field; false when it does not fit.
bool copyText(char* pField, size_t nFieldSize, const std::string& strText);
// Tells the port configuration that this client holds (or released) a port.
void announcePort(int nPort, bool bHeld);

constexpr int kSdkLogLevel = 3;
constexpr size_t kAddressField = 128;

} // namespace uplinqgate
