#pragma once

class QCoreApplication;

namespace Velmora {

// Installs the translation files embedded under ":/VLM/Translations/" on the
// application: the English files ("*_en.qm") always, since several texts are
// keys that only the translation turns into words. GUI thread, before the
// first window is built. Returns how many files were installed.
int installTranslations(QCoreApplication* pApp);

} // namespace Velmora
