#pragma once
#include "TestSupport.h"

#include <Datacourt/ProgramRecords.h>

#include <QByteArray>
#include <QString>

#include <vector>

// A program folder of its own with the program, material, schedule and
// template stores started in it, and media files written at test time.
class ContentFolderTest : public ProgramFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Each writes a file into the folder and answers its path.
    QString writePng(const QString& strName, int nWidth, int nHeight);
    // 16-bit mono PCM WAV of the given length at 8 kHz.
    QString writeWav(const QString& strName, int nMilliseconds);
    QString writeFile(const QString& strName, const QByteArray& data);

    // A page (id 1) with one event window that names every material it can,
    // each stored under a file name starting with strPrefix: its background
    // and alarm background pictures, its people, mask and temperature icons
    // and its people, mask and temperature prompt audios (enabled). Their
    // ids, in that order, go to vecIds.
    Datacourt::ProgramModuleNameSpace::Page eventWindowPage(const QString& strPrefix, std::vector<int>& vecIds);
};
