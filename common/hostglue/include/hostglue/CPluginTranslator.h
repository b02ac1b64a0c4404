#pragma once
#include <QString>

#include <memory>

class QTranslator;

namespace hostglue {

// A plug-in's English wording: the translation file "<Name>_en.qm" that the
// plug-in compiles into its resources under ":/<Name>/Translations/"
// (vlm_translations). Installed into the application by Install, taken out
// by Remove or when the object ends. GUI thread only.
class CPluginTranslator
{
public:
    explicit CPluginTranslator(QString strPluginName);
    ~CPluginTranslator();
    CPluginTranslator(const CPluginTranslator&) = delete;
    CPluginTranslator& operator=(const CPluginTranslator&) = delete;

    // Installs the file once; a file that cannot be loaded is logged (the
    // translation keys then show as they are) and tried again next time.
    void Install();
    void Remove();
    bool IsInstalled() const;

private:
    const QString m_strPluginName;
    std::unique_ptr<QTranslator> m_pTranslator;
};

} // namespace hostglue
