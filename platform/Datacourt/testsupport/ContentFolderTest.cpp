/*
 * Starts four process-wide stores on the test's own folder and produces the media that tests put
 * into them. SetUp prepares the application and the base folder before any store, and TearDown
 * stops the stores before the base fixture cleans up. The write helpers create files in that
 * folder, and eventWindowPage registers such files with the material store and builds a page from
 * the ids it gets back.
 */
#include "ContentFolderTest.h"

#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Datacourt/ProgramWindowType.h>

#include <Keel/CSingleton.h>

#include <QDataStream>
#include <QFile>
#include <QImage>

using namespace Datacourt;

namespace {

template<class T>
T* single()
{
    return Keel::CSingleton<T>::Instance();
}

} // namespace

void ContentFolderTest::SetUp()
{
    ensureApplication();
    ProgramFolderTest::SetUp();
    // ASSERT_TRUE leaves SetUp at the first store that fails, so the later ones stay unstarted.
    // GoogleTest then skips the test body but still runs TearDown.
    ASSERT_TRUE(single<CProgramBasicInfoManager>()->initManager());
    ASSERT_TRUE(single<CProgramResourceManager>()->initManager());
    ASSERT_TRUE(single<CPlayScheduleEditor>()->initManager());
    ASSERT_TRUE(single<MultiTemplateManager>()->initManager());
}

void ContentFolderTest::TearDown()
{
    single<CProgramBasicInfoManager>()->unInitManager();
    single<CProgramResourceManager>()->unInitManager();
    single<CPlayScheduleEditor>()->unInitManager();
    single<MultiTemplateManager>()->unInitManager();
    ProgramFolderTest::TearDown();
}

QString ContentFolderTest::writePng(const QString& strName, int nWidth, int nHeight)
{
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString strPath = folder() + QLatin1Char('/') + strName;
    EXPECT_TRUE(image.save(strPath, "PNG"));
    return strPath;
}

QString ContentFolderTest::writeWav(const QString& strName, int nMilliseconds)
{
    // 300 ms give 8000 * 300 / 1000 = 2400 samples, hence 4800 data bytes and a RIFF size of 4836.
    // The product is 32-bit and wraps for lengths above 536,870 ms.
    const quint32 nSamples = 8000u * nMilliseconds / 1000u;
    QFile file(folder() + QLatin1Char('/') + strName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    // QDataStream writes big-endian by default, while RIFF fields are little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + nSamples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM, one channel, 8000 samples and 16000 bytes per second,
    // 2 bytes per sample frame, 16 bits.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(nSamples * 2);
    // A sawtooth from 0 to 15000 that repeats every 16 samples, which is 500 Hz at this rate.
    for (quint32 i = 0; i < nSamples; ++i)
        out << qint16((i % 16) * 1000);
    // The file is flushed and closed as the local QFile goes out of scope, so the caller can read
    // it in full.
    return file.fileName();
}

QString ContentFolderTest::writeFile(const QString& strName, const QByteArray& data)
{
    QFile file(folder() + QLatin1Char('/') + strName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return file.fileName();
}

ProgramModuleNameSpace::Page ContentFolderTest::eventWindowPage(const QString& strPrefix, std::vector<int>& vecIds)
{
    auto* pMaterials = single<CProgramResourceManager>();
    vecIds.clear();
    // The order of the two name lists fixes the indexes used below: pictures take 0 to 4, audios 5
    // to 7. A different strPrefix per page keeps a second page from overwriting the first one's
    // files.
    for (const char* szName : {"back.png", "alarm.png", "people.png", "mask.png", "temperature.png"})
        vecIds.push_back(pMaterials->addStaticMaterial(writePng(strPrefix + QLatin1String(szName), 40, 30), false));
    for (const char* szName : {"people.wav", "chime.wav", "warm.wav"})
        vecIds.push_back(pMaterials->addStaticMaterial(writeWav(strPrefix + QLatin1String(szName), 300), false));
    for (int nId : vecIds)
        EXPECT_GT(nId, 0);
    ProgramModuleNameSpace::Windows window;
    window.id = 1;
    window.WinMaterialInfo = ProgramWindowType::windowType2WinMaterialInfo(ProgramWindowType::Event);
    ProgramModuleNameSpace::EventParam& event = window.EventParam;
    event.backPicId = vecIds.at(0);
    event.alarmBackPicId = vecIds.at(1);
    event.PeopleCounting.PeopleIcon = {true, {}, vecIds.at(2)};
    event.MaskIcon = {true, {}, vecIds.at(3)};
    event.TemperatureIcon = {true, {}, vecIds.at(4)};
    event.peopleAudioNo = vecIds.at(5);
    event.maskAudioNo = vecIds.at(6);
    event.temperatureAudioNo = vecIds.at(7);
    event.peopleAudioEnabled = event.maskAudioEnabled = event.temperatureAudioEnabled = true;
    ProgramModuleNameSpace::Page page;
    page.id = 1;
    page.PageBasicInfo.initDefault();
    page.WindowsList = {window};
    return page;
}
