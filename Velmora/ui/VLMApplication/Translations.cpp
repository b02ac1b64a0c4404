/*
 * Loads the embedded translation files one by one; a file that fails is logged and skipped.
 */
#include "Translations.h"

#include <Keel/CLog.h>

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

namespace Velmora {

int installTranslations(QCoreApplication* pApp)
{
    if (!pApp)
        return 0;
    const QDir folder(QStringLiteral(":/VLM/Translations"));
    int installed = 0;
    // Qt asks the translator installed last first, so for a text in two files the later file name
    // wins.
    for (const QString& file : folder.entryList({QStringLiteral("*_en.qm")}, QDir::Files, QDir::Name)) {
        // Qt does not take ownership on installing, so the application is made the parent.
        auto* translator = new QTranslator(pApp);
        if (translator->load(folder.filePath(file)) && pApp->installTranslator(translator)) {
            ++installed;
            continue;
        }
        KEEL_LOG_ERROR("The translation file %s cannot be loaded.", qPrintable(file));
        delete translator;
    }
    return installed;
}

} // namespace Velmora
