/*
 * Loads a plug-in's translation file and registers it with the application. The member pointer is
 * set only while a translator is installed, so it doubles as the installed flag.
 */
#include "hostglue/CPluginTranslator.h"

#include <Keel/CLog.h>

#include <QCoreApplication>
#include <QTranslator>

#include <utility>

namespace hostglue {

CPluginTranslator::CPluginTranslator(QString strPluginName) : m_strPluginName(std::move(strPluginName))
{
}

// The translator takes itself out of the application when deleted.
CPluginTranslator::~CPluginTranslator() = default;

void CPluginTranslator::Install()
{
    if (m_pTranslator)
        return;
    auto pTranslator = std::make_unique<QTranslator>();
    // Both %1 marks take the name: "Demo" gives ":/Demo/Translations/Demo_en.qm".
    const QString strFile = QStringLiteral(":/%1/Translations/%1_en.qm").arg(m_strPluginName);
    if (!pTranslator->load(strFile) || !QCoreApplication::installTranslator(pTranslator.get())) {
        KEEL_LOG_ERROR("%s: the translation file %s cannot be loaded; the translation keys show as they are.",
                       qPrintable(m_strPluginName), qPrintable(strFile));
        // The local pointer deletes the translator here, and the empty member lets a later Install
        // try again.
        return;
    }
    m_pTranslator = std::move(pTranslator);
}

void CPluginTranslator::Remove()
{
    // Does nothing when no translator is installed, so repeated calls are harmless.
    if (m_pTranslator)
        QCoreApplication::removeTranslator(m_pTranslator.get());
    m_pTranslator.reset();
}

bool CPluginTranslator::IsInstalled() const
{
    return m_pTranslator != nullptr;
}

} // namespace hostglue
