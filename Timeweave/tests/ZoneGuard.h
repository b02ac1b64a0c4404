#pragma once
// Sets the process's time zone (POSIX TZ) for a test and puts the former
// one back. Main thread, before any thread reads the local time.
#include <QByteArray>
#include <QtGlobal>

#include <time.h>

class ZoneGuard
{
public:
    explicit ZoneGuard(const char* szZone) : m_bHad(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", szZone);
        tzset();
    }
    ~ZoneGuard()
    {
        if (m_bHad)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    bool m_bHad;
    QByteArray m_old;
};
