/*
 * Prepares the temporary program folder a gallery works in and turns generated bytes into imported
 * materials. The constructor points the data layer at that folder and creates the databases in it
 * before anything is added. addPicture and addSilence build a complete file in memory and hand it
 * to addMaterial, which writes it to disk and registers it by path.
 */
#include "EditorGallerySetup.h"

#include <GalleryKit.h>

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Keel/CSingleton.h>

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>

CEditorGallerySetup::CEditorGallerySetup(QApplication& app)
{
    gallerykit::applyToolkitLook(app);
    // The application does not take ownership of the translator, so it is a member that lives as
    // long as the setup.
    if (m_translator.load(QStringLiteral(":/Canvasmith/Translations/Canvasmith_en.qm")))
        QCoreApplication::installTranslator(&m_translator);
    Datacourt::CDatacourt::setProgramFolder(m_folder.path());
    Datacourt::CDatabaseCreator::createMissing(m_folder.filePath(QStringLiteral("db")), nullptr, nullptr);
}

int CEditorGallerySetup::addMaterial(const QString& strName, const QByteArray& data) const
{
    QFile file(m_folder.filePath(strName));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return -1;
    file.close();
    return Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->addStaticMaterial(file.fileName(), false);
}

int CEditorGallerySetup::addPicture(const QString& strName, const QColor& colour, const QSize& size) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return addMaterial(strName, png);
}

int CEditorGallerySetup::addSilence(const QString& strName, int iMilliseconds) const
{
    const quint32 nRate = 8000;
    // Two bytes per sample: 800 ms gives 8000 * 2 * 800 / 1000 = 12800 bytes.
    const quint32 nDataBytes = nRate * 2 * static_cast<quint32>(iMilliseconds) / 1000;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // 36 is what follows this field before the samples: 4 for WAVE, 24 for the format chunk, 8 for
    // the data header.
    out << quint32(36 + nDataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << nRate << quint32(nRate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << nDataBytes;
    data.append(QByteArray(static_cast<int>(nDataBytes), '\0'));
    return addMaterial(strName, data);
}
