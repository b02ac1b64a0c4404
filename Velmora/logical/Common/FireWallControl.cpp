#include "FireWallControl.h"

#include <Keel/CLog.h>

namespace Velmora {

namespace {

// Linux: no firewall is under the client's control, so it is never on and
// switching it changes nothing.
class CNoFireWallControl : public FireWallControl
{
public:
    bool Init() override { return true; }
    bool IsFirewallEnabled() override { return false; }
    bool EnableFirewall() override { return false; }
    bool DisableFirewall() override { return true; }
    bool UnInit() override { return true; }
};

// The earlier copies are deleted five times over, as duplicates of the rule
// may have piled up.
constexpr int kDeleteRuns = 5;

} // namespace

FireWallControl* createFireWallControl()
{
    return new CNoFireWallControl;
}

QStringList FirewallRuleCommandLines(const QString& ruleName, const QString& programPath)
{
    const QString deleteLine = QStringLiteral("advfirewall firewall delete rule name=\"%1\"").arg(ruleName);
    const QString addLine =
        QStringLiteral("advfirewall firewall add rule name=\"%1\" dir=in action=allow program=\"%2\" enable=yes")
            .arg(ruleName, programPath);
    QStringList lines;
    for (int i = 0; i < kDeleteRuns; ++i)
        lines << deleteLine;
    lines << addLine;
    return lines;
}

void AddFirewallAllowRule(const QString& ruleName, const QString& programPath)
{
    Q_UNUSED(ruleName); // the rule's name is the Windows file name; the log names the program as it runs
    KEEL_LOG_INFO("No firewall rule is applied on this platform for %s.", programPath.toUtf8().constData());
}

} // namespace Velmora
