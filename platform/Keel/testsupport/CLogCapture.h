#pragma once
#include <QString>
#include <QTemporaryDir>

namespace KeelTest {

// Points the process logger at a private file for the capture's lifetime
// and reads back what was written ("LEVEL message" lines). Logging stops
// when the capture ends. Not thread-safe: one capture at a time, created
// and read on the test's thread.
class CLogCapture
{
public:
    CLogCapture();
    ~CLogCapture();
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    bool isValid() const;
    // Every line written so far.
    QString text() const;

private:
    QTemporaryDir m_folder;
    bool m_bValid = false;
};

} // namespace KeelTest
