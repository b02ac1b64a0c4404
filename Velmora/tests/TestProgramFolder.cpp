#include "TestProgramFolder.h"

#include <Datacourt/CLocalUserManager.h>
#include <Keel/CSingleton.h>

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

namespace VelmoraTest {

int freePort()
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = 20000 + QRandomGenerator::global()->bounded(12000);
        QTcpServer server;
        if (server.listen(QHostAddress::AnyIPv4, static_cast<quint16>(port)))
            return port;
    }
    return 0;
}

void useFreePorts(Datacourt::PortConfigurationStruct& config)
{
    config.uplinqPort = config.externUplinqPort = freePort();
    config.alarmPort = config.externAlarmPort = freePort();
    config.schedulePort = config.externSchedulePort = freePort();
    for (int i = 0; i < Datacourt::PortConfigurationStruct::kUpgradePortCount; ++i)
        config.upgradePorts[i] = config.externUpgradePorts[i] = freePort();
}

bool seedAdministrator(bool autoLogin)
{
    auto* pUsers = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance();
    pUsers->unInitManager();
    bool bSeeded = pUsers->initManager() && pUsers->CreateUser("admin", "Abcdef12", 0, "Super Admin,can not delete.") &&
        pUsers->UserLogin("admin", "Abcdef12");
    bSeeded = bSeeded && pUsers->GetLoginUser()->UpdateRememberInfo(true, autoLogin);
    pUsers->unInitManager();
    return bSeeded;
}

} // namespace VelmoraTest
