// The program editor's beginner guide: the guide dialog (Datacourt::CGuideDialog)
// with the editor's style sheet. A client language other than 0 and 1 shows
// the English pictures, without active areas. Built for one run. GUI thread
// only.
#pragma once
#include <Datacourt/CGuideDialog.h>

namespace Canvasmith {

class GreenHandGuide : public Datacourt::CGuideDialog
{
    Q_OBJECT
public:
    // The guide is 1280 x 768, smaller on a parent that leaves too little room
    // around it, centred on a wider parent, else at its top-left corner.
    explicit GreenHandGuide(QWidget* pParent = nullptr);
    ~GreenHandGuide() override;
};

} // namespace Canvasmith
