// A LAN neighbour in a terminal's place against the panel's actions that
// prove a secret: each click of Modify Parameter, Reset Key, CMS Register
// and Get Register State on the neighbour's row gives it one exchange (or
// one login) with one tag, no request, and nothing that matches any word
// of a list with the secrets offline; the panel makes no second try on
// its own.
#include "LanprobeLanFixture.h"

#include <CDirectLoginService.h>
#include "CapturedExchange.h"
#include <Datacourt/CSystemManager.h>
#include <Keel/CSingleton.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Fleetdeck;

namespace fleetdecktest {
// Its own namespace: the unity build puts other tests' helpers beside these.
namespace guessattack {

const QString kSecret = QStringLiteral("Operator#Secret9");
const std::string kResetFile = "<ResetFile><Device>INVENTED71</Device><Code>a11ce</Code></ResetFile>";

class LanprobeGuessAttackTest : public LanprobeLanFixture
{
protected:
    // The exchanges of one operation the neighbour was offered.
    size_t exchangesOf(uint32_t nOperation) const
    {
        size_t nCount = 0;
        for (const lanprobetest::SCapturedExchange& contact : m_neighbour.contacts())
            nCount += contact.offer.nOperation == nOperation ? 1 : 0;
        return nCount;
    }
    size_t tagsOf(uint32_t nOperation) const
    {
        size_t nCount = 0;
        for (const lanprobetest::SCapturedExchange& contact : m_neighbour.proofs())
            nCount += contact.offer.nOperation == nOperation ? 1 : 0;
        return nCount;
    }
};

TEST_F(LanprobeGuessAttackTest, EachClickGivesAHostInTheTerminalsPlaceOneGuessAtMost)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& bystander = addTerminal(29);
    discover({"SN29"});
    m_library = firstInquirySender(bystander);
    m_neighbour.play(lanprobetest::EShareMove::Guess, {"Guess#1"});
    ASSERT_NO_FATAL_FAILURE(startNeighbour());
    // The neighbour serves logins at the port its hello names, with a password of its own.
    termsim::SLoginServiceConfig config;
    config.strIp = "127.0.0.70";
    config.nPort = 8000;
    config.strPassword = "Neighbour#2026";
    termsim::STerminalConfig identity;
    identity.strDeviceId = "INVENTED71";
    termsim::CDirectLoginService logins(config, identity, [](const std::string&) {});
    std::string strError;
    ASSERT_TRUE(logins.start(strError)) << strError;
    const QString strInvented = QStringLiteral("INVENTED71");
    claim(strInvented.toStdString(), "02-4C-00-00-07-01");
    ASSERT_NO_FATAL_FAILURE(fence());
    ASSERT_GE(row(strInvented), 0);

    // Modify Parameter, twice: one exchange and one tag a click.
    for (size_t nClick = 1; nClick <= 2; ++nClick) {
        modifyRow(strInvented, QString(), typing(kSecret));
        EXPECT_EQ(nClick, exchangesOf(2));
        EXPECT_EQ(nClick, tagsOf(2));
    }

    // Reset Key with a reset file: one exchange and one tag for the reset.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString strResetFile = folder.filePath(QStringLiteral("reset.xml"));
    {
        QFile file(strResetFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kResetFile.data(), qint64(kResetFile.size()));
    }
    clickRow(strInvented);
    answerAction(QString(), [&](QDialog* pDialog) {
        typeInto(pDialog,
                 {{"m_pPasswordLEdit", QStringLiteral("Renewed#2026")},
                  {"m_pPasswordVerLEdit", QStringLiteral("Renewed#2026")}});
        seams()->setNextFileName(strResetFile);
        QTest::mouseClick(pDialog->findChild<QPushButton*>(QStringLiteral("m_pBtnImport")), Qt::LeftButton);
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_resetKeyBtn"), Qt::LeftButton);
    EXPECT_EQ(1u, exchangesOf(4));
    EXPECT_EQ(1u, tagsOf(4));

    // CMS Register and Get Register State log in where the hello came from: one login each.
    auto* pSystem = Keel::CSingleton<Datacourt::CSystemManager>::Instance();
    pSystem->setLocalServerIp("127.0.0.1");
    for (const char* szButton : {"m_cmsRegBtn", "m_getRegistState"}) {
        clickRow(strInvented);
        answerAction(QString(), [](QDialog* pDialog) {
            typeInto(pDialog, {{"m_pEditPassword", kSecret}});
            confirm(pDialog);
        });
        QTest::mouseClick(button(szButton), Qt::LeftButton);
    }
    pSystem->setLocalServerIp(std::string());
    EXPECT_EQ(2u, logins.wrongProofs());
    EXPECT_EQ(4u, logins.rawReceived().size()) << "a login sent more than its hello and its tag";

    m_neighbour.stop();
    EXPECT_EQ(0u, m_neighbour.sealedRequests());
    EXPECT_TRUE(m_neighbour.openedPasswords().empty());
    const std::vector<std::string> words = {kSecret.toStdString(), kResetFile, "Guess#1", "Neighbour#2026", ""};
    for (const lanprobetest::SCapturedExchange& contact : m_neighbour.proofs())
        EXPECT_EQ(std::vector<std::string>{}, lanprobetest::wordsMatching(contact, words))
            << "operation " << contact.offer.nOperation;
}

} // namespace guessattack
} // namespace fleetdecktest
