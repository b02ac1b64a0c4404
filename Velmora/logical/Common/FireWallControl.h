#pragma once
#include <QString>
#include <QStringList>

namespace Velmora {

// The host firewall as the client sees it: the login asks whether it is on,
// and start-up adds an inbound rule for the program. GUI thread only.
class FireWallControl
{
public:
    virtual ~FireWallControl() = default;
    virtual bool Init() = 0;
    virtual bool IsFirewallEnabled() = 0;
    virtual bool EnableFirewall() = 0;
    virtual bool DisableFirewall() = 0;
    virtual bool UnInit() = 0;
};

// The firewall control of this platform; the caller owns it. Linux has no
// system firewall the client manages: it reports the firewall as off.
FireWallControl* createFireWallControl();

// The command lines that replace the inbound allow rule ruleName for
// programPath: five deletes of any earlier copies, then the add.
QStringList FirewallRuleCommandLines(const QString& ruleName, const QString& programPath);

// Replaces the inbound allow rule of the program. On this platform no rule
// is applied; that is logged once, naming programPath.
void AddFirewallAllowRule(const QString& ruleName, const QString& programPath);

} // namespace Velmora
