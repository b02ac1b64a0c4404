#pragma once
#include <QString>
#include <QTemporaryDir>

namespace VelmoraTest {

// Points the process logger at a private file for one test and reads back
// what was written. Logging stops when the capture ends.
class CTestLogCapture
{
public:
    CTestLogCapture();
    ~CTestLogCapture();
    bool isValid() const;
    // Every line written so far (level, then the message).
    QString text() const;

private:
    QTemporaryDir m_folder;
    bool m_bValid = false;
};

} // namespace VelmoraTest
