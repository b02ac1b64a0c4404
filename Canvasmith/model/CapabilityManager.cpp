/*
 * Loads six capability documents during construction and keeps each as a typed record for the
 * holder's lifetime. The constructor goes straight to loadCapabilities, which has readResourceText
 * fetch each file and passes the text on to the matching Skillgrid parser, which fills the member.
 * A failed open travels on as empty text, so one missing file does not stop the files after it
 * from loading.
 */
#include "model/CapabilityManager.h"

#include <Keel/CLog.h>

#include <QFile>
#include <QTextStream>

#include <cstring>

namespace Canvasmith {

using namespace Skillgrid::TinyCapability;

CapabilityManager* CapabilityManager::Instance()
{
    // Built once even when threads race; destroyed when the module unloads.
    static CapabilityManager s_holder(QStringLiteral(":/Canvasmith/XML/"));
    return &s_holder;
}

CapabilityManager::CapabilityManager(const QString& strFolder)
{
    loadCapabilities(strFolder);
}

void CapabilityManager::loadCapabilities(const QString& strFolder)
{
    // The answers are not needed: a record that could not be filled stays empty.
    Program::getProgramAbility(m_programCap, readResourceText(strFolder + QStringLiteral("Program.xml")));
    Page::getPageAbility(m_pageCap, readResourceText(strFolder + QStringLiteral("Page.xml")));
    ProgramDynamicCap::getProgramDynamicCapAbility(
        m_programDynamicCap, readResourceText(strFolder + QStringLiteral("ProgramDynamicCap.xml")));
    WinDynamicCap::getWinDynamicCapAbility(m_winDynamicCap,
                                           readResourceText(strFolder + QStringLiteral("WinDynamicCap.xml")));
    TouchWidMatarial::getTouchWidMatarialAbility(m_touchWidMatarial,
                                                 readResourceText(strFolder + QStringLiteral("TouchWidMatarial.xml")));
    AudioWidMatarial::getAudioWidMatarialAbility(m_audioWidMatarial,
                                                 readResourceText(strFolder + QStringLiteral("AudioWidMatarial.xml")));
}

std::string CapabilityManager::readResourceText(const QString& strPath)
{
    // Counted before the open, so a file that cannot be opened counts too.
    ++m_nFilesRead;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        KEEL_LOG_ERROR("The capability file %s cannot be opened: %s.", qPrintable(strPath),
                       qPrintable(file.errorString()));
        return std::string();
    }
    QTextStream stream(&file);
    QString strText;
    while (!stream.atEnd())
        strText += stream.readAll();
    file.close();
    // The named array keeps the UTF-8 bytes alive while the next line uses their pointer twice.
    const QByteArray utf8 = strText.toUtf8();
    // Cuts at the first NUL without looking past the array's size: the five bytes "ab", NUL, "cd"
    // give "ab". Passing size() alone would carry the NUL and the bytes after it to the parser.
    return std::string(utf8.constData(), strnlen(utf8.constData(), static_cast<size_t>(utf8.size())));
}

} // namespace Canvasmith
