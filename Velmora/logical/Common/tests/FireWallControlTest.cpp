/*
 * Checks the firewall functions without touching a real firewall: command lines are compared as
 * text, the platform's control is asked for its fixed answers, and the log message is read back
 * through a capture.
 */
#include "logical/Common/FireWallControl.h"

#include <CLogCapture.h>

#include <gtest/gtest.h>
#include <memory>

using namespace Velmora;

TEST(FireWallControl, RuleIsReplacedByFiveDeletesAndOneAdd)
{
    const QStringList lines = FirewallRuleCommandLines(QStringLiteral("Velmora.exe"),
                                                       QStringLiteral("C:\\Program Files\\Velmora\\Velmora.exe"));
    ASSERT_EQ(lines.size(), 6);
    // The deletes fill positions 0 to 4 and the add comes last, since a delete after it would
    // remove the new rule as well.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines.at(i), QStringLiteral("advfirewall firewall delete rule name=\"Velmora.exe\""));
    EXPECT_EQ(lines.at(5),
              QStringLiteral("advfirewall firewall add rule name=\"Velmora.exe\" dir=in action=allow "
                             "program=\"C:\\Program Files\\Velmora\\Velmora.exe\" enable=yes"));
}

TEST(FireWallControl, FirewallIsOffOnThisPlatform)
{
    // The caller owns the control, so the pointer deletes it.
    std::unique_ptr<FireWallControl> control(createFireWallControl());
    ASSERT_TRUE(control->Init());
    EXPECT_FALSE(control->IsFirewallEnabled());
    EXPECT_TRUE(control->DisableFirewall());
    EXPECT_TRUE(control->UnInit());
}

TEST(FireWallControl, TheLogNamesTheProgramAsItRuns)
{
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    AddFirewallAllowRule(QStringLiteral("Velmora.exe"), QStringLiteral("/opt/velmora/bin/Velmora"));
    EXPECT_TRUE(log.text().contains(
        QStringLiteral("No firewall rule is applied on this platform for /opt/velmora/bin/Velmora.")))
        << qPrintable(log.text());
    // Only the rule name ends in ".exe" here, so finding it would mean the rule name was logged.
    EXPECT_FALSE(log.text().contains(QStringLiteral("Velmora.exe"))) << qPrintable(log.text());
}
