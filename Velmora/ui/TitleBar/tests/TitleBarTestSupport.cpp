#include "TitleBarTestSupport.h"

#include <Datacourt/CClientPropertyMgr.h>
#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CLocalUserManager.h>
#include <Frontledger/CClientConfigManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace VelmoraTest {

void TitleBarFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    Datacourt::CDatacourt::setProgramFolder(m_dir.path());
    QString strError;
    ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(m_dir.path() + QStringLiteral("/db"), nullptr, &strError))
        << qPrintable(strError);
    auto* pUsers = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance();
    ASSERT_TRUE(pUsers->initManager());
    ASSERT_TRUE(
        pUsers->CreateUser("admin", "Admin#2020", Datacourt::UserRole::Administrator, "Super Admin,can not delete."));
    ASSERT_TRUE(pUsers->UserLogin("admin", "Admin#2020"));
    ASSERT_TRUE(pUsers->GetLoginUser()->UpdateLoginInfo()); // as the login dialog records it
    writeSettings({0, 1, 6, 7, 16, 17, 19}, 0, 0, 0);
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);
}

void TitleBarFixture::TearDown()
{
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->clearDefaultAnswer();
    Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->unInitManager();
    Datacourt::CDatacourt::setProgramFolder(QString());
}

QString TitleBarFixture::setupPath() const
{
    return m_dir.filePath(QStringLiteral("Setup.xml"));
}

void TitleBarFixture::writeSettings(const QList<int>& languages, int nStoredLanguage, int nVersionType,
                                    int nCurrentLanguage)
{
    QStringList listLanguages;
    for (int nLanguage : languages)
        listLanguages << QString::number(nLanguage);
    QFile file(setupPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("<Setup><VersionType>%1</VersionType><Languages>%2</Languages>"
                              "<ClientConfig><Item key=\"0\" value=\"%3\"/></ClientConfig></Setup>\n")
                   .arg(nVersionType)
                   .arg(listLanguages.join(QLatin1Char(',')))
                   .arg(nStoredLanguage)
                   .toUtf8());
    file.close();
    ASSERT_TRUE(Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->LoadConfigXml(setupPath()));
    Keel::CSingleton<Datacourt::CClientPropertyMgr>::Instance()->Init(nCurrentLanguage);
}

QString TitleBarFixture::storedLanguage() const
{
    // A reader of its own, so the file is read back rather than the running client's copy.
    Frontledger::CClientConfigManager reader;
    if (!reader.LoadConfigXml(setupPath()))
        return QString();
    return reader.GetClientConfig().value(Frontledger::CClientConfigManager::KeyLanguage);
}

void moveMouse(QWidget* pWidget, const QPoint& pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, pWidget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &move);
}

void onNextModal(std::function<void(QWidget*)> pCheck)
{
    auto* pTimer = new QTimer(qApp);
    pTimer->setInterval(5);
    QObject::connect(pTimer, &QTimer::timeout, pTimer, [pTimer, pCheck]() {
        QWidget* pModal = QApplication::activeModalWidget();
        if (!pModal || !pModal->isVisible())
            return;
        pTimer->stop();
        pTimer->deleteLater();
        pCheck(pModal);
    });
    pTimer->start();
}

} // namespace VelmoraTest
