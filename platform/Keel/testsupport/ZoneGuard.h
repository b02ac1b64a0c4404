#pragma once
// Sets the process's time zone (POSIX TZ) for a test and puts the former
// one back when it goes, also when an assertion ends the test early. Main
// thread, while no other thread reads the local time.
#include <QByteArray>
#include <QtGlobal>

#include <time.h>

class ZoneGuard
{
public:
    explicit ZoneGuard(const char* szZone) : m_bHad(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        set(szZone);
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
    // Moves to another zone; the former one still comes back at the end.
    void set(const char* szZone)
    {
        qputenv("TZ", szZone);
        tzset();
    }
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    bool m_bHad;
    QByteArray m_old;
};
