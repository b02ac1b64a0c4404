/*
 * Passes the guide's style sheet to the base dialog, which does the rest.
 */
#include "GreenHandGuide.h"

namespace Velmora {

GreenHandGuide::GreenHandGuide(QWidget* pParent)
    : Datacourt::CGuideDialog(QStringLiteral(":/VLM/Qss/Guide/Guide.qss"), NoPictures, pParent)
{
}

GreenHandGuide::~GreenHandGuide() = default;

} // namespace Velmora
