/*
 * Writes a log4cxx configuration into the temporary folder, starts Keel's logger from it and reads
 * the resulting log file back. A failed setup shows only in isValid(), so a test checks that
 * before relying on text().
 */
#include "CLogCapture.h"

#include <Keel/CLog.h>

#include <QFile>

namespace KeelTest {

CLogCapture::CLogCapture()
{
    const QString properties = m_folder.filePath("log4cxx.properties");
    QFile file(properties);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("log4j.rootLogger=DEBUG, capture\n"
               "log4j.appender.capture=org.apache.log4j.FileAppender\n"
               "log4j.appender.capture.File=" +
               m_folder.filePath("test.log").toUtf8() +
               "\n"
               "log4j.appender.capture.layout=org.apache.log4j.PatternLayout\n"
               "log4j.appender.capture.layout.ConversionPattern=%p %m%n\n");
    // Flushes the buffered configuration to disk before InitLog gets its path.
    file.close();
    m_bValid = Keel::CLog::InitLog(properties.toStdString());
}

CLogCapture::~CLogCapture()
{
    // Runs before m_folder is destroyed, so the logger is shut down before its folder is removed.
    Keel::CLog::UninitLog();
}

bool CLogCapture::isValid() const
{
    return m_bValid;
}

QString CLogCapture::text() const
{
    QFile file(m_folder.filePath("test.log"));
    // An empty result can also mean that the log file could not be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace KeelTest
