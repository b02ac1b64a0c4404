#pragma once
// A test with its own program folder and freshly created databases, with
// the data library's port and user managers started on it and the
// machine's addresses replaced by loopback ones the test picks.
#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CLocalUserManager.h>
#include <Datacourt/CPortConfigManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QStringList>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Velmora {
namespace UiTest {

// Types each character as a key press that carries it (QTest::keyClicks
// only takes what maps to a key of its own).
inline void typeText(QWidget* pWidget, const QString& strText)
{
    for (const QChar ch : strText)
        QTest::sendKeyEvent(QTest::Click, pWidget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

class ProgramFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Datacourt::CDatacourt::setProgramFolder(m_dir.path());
        QString strError;
        ASSERT_TRUE(
            Datacourt::CDatabaseCreator::createMissing(m_dir.path() + QStringLiteral("/db"), nullptr, &strError))
            << qPrintable(strError);
        setAddresses({QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")});
        portManager()->UnInitManager();
        ASSERT_TRUE(portManager()->InitManager());
        userManager()->unInitManager();
        ASSERT_TRUE(userManager()->initManager());
        userManager()->firstRegistration = false;
        Loomkit::CTestSeams::Instance()->clear();
    }

    void TearDown() override
    {
        userManager()->unInitManager();
        userManager()->firstRegistration = false;
        portManager()->UnInitManager();
        Datacourt::CDatacourt::setLocalAddressSource({});
        Datacourt::CDatacourt::setProgramFolder(QString());
    }

    // The machine's addresses as the data library will report them.
    static void setAddresses(const QStringList& listAddresses)
    {
        Datacourt::CDatacourt::setLocalAddressSource([listAddresses]() {
            std::vector<Datacourt::LocalAddress> addresses;
            int nCard = 0;
            for (const QString& strAddress : listAddresses)
                addresses.push_back({strAddress, ++nCard, false});
            return addresses;
        });
    }

    static Datacourt::CPortConfigManager* portManager()
    {
        return Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
    }
    static Datacourt::CLocalUserManager* userManager()
    {
        return Keel::CSingleton<Datacourt::CLocalUserManager>::Instance();
    }

    QTemporaryDir m_dir;
};

} // namespace UiTest
} // namespace Velmora
