/*
 * Hands the base guide dialog the editor's style sheet and its EnglishPictures setting.
 */
#include "dialogs/GreenHandGuide.h"

namespace Canvasmith {

GreenHandGuide::GreenHandGuide(QWidget* pParent)
    : Datacourt::CGuideDialog(QStringLiteral(":/VLM/Qss/Canvasmith/Canvasmith.qss"), EnglishPictures, pParent)
{
}

GreenHandGuide::~GreenHandGuide() = default;

} // namespace Canvasmith
