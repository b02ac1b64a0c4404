#pragma once
#include <Datacourt/CGuideDialog.h>

namespace Velmora {

// The first-use guide, shown on request from the help menu: the guide
// dialog (Datacourt::CGuideDialog) with the guide's own style sheet. A
// client language other than 0 (English) and 1 (Chinese) has no pictures
// and no active areas. GUI thread only.
class GreenHandGuide : public Datacourt::CGuideDialog
{
    Q_OBJECT
public:
    explicit GreenHandGuide(QWidget* pParent = nullptr);
    ~GreenHandGuide() override;

    // The page shown, 0 to 5.
    int GetStep() const { return step(); }
};

} // namespace Velmora
