#pragma once
#include <Loomkit/CBaseDialog.h>

namespace Velmora {

// The about box: product logo, product name and the version with the build
// date ("V1.1.2.50 build20200724"). Its size follows the client settings'
// version type and the current language. Closed by its title-row close
// button (reject). Owns its form. GUI thread only.
class CAboutDialog : public Loomkit::CBaseDialog
{
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* pParent = nullptr);
    ~CAboutDialog() override;

private:
    void setupUi(QWidget* pForm);
};

} // namespace Velmora
