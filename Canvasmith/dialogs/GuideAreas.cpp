/*
 * Hit test for the guide's drawn buttons: language and kind choose one of four tables, and the
 * step is the index into it.
 */
#include "dialogs/GuideAreas.h"

#include <QRect>

namespace Canvasmith {
namespace GuideAreas {

namespace {

const QRect kNextChinese[kStepCount] = {{579, 296, 96, 32},  {570, 365, 96, 32},  {838, 232, 96, 32},
                                        {1044, 219, 96, 32}, {1044, 219, 96, 32}, {433, 366, 96, 32}};
const QRect kCloseChinese[kStepCount] = {{683, 296, 96, 32},  {674, 365, 96, 32},  {942, 232, 96, 32},
                                         {1148, 219, 96, 32}, {1148, 219, 96, 32}, {537, 366, 96, 32}};
const QRect kNextEnglish[kStepCount] = {{653, 315, 96, 32}, {473, 384, 96, 32},  {820, 232, 96, 32},
                                        {969, 219, 96, 32}, {1044, 219, 96, 32}, {571, 366, 96, 32}};
// In the last step this area equals the one in kNextEnglish, so a point there matches both kinds
// and the caller has to decide between them.
const QRect kCloseEnglish[kStepCount] = {{757, 315, 96, 32},  {577, 384, 96, 32},  {924, 232, 96, 32},
                                         {1073, 219, 96, 32}, {1148, 219, 96, 32}, {571, 366, 96, 32}};

} // namespace

bool contains(int nLanguage, int nStep, Kind eKind, const QPoint& point)
{
    if (nStep < 0 || nStep >= kStepCount)
        return false;
    // Stays null for languages other than 0 and 1, which then match nothing.
    const QRect* pTable = nullptr;
    if (nLanguage == 1)
        pTable = eKind == Next ? kNextChinese : kCloseChinese;
    else if (nLanguage == 0)
        pTable = eKind == Next ? kNextEnglish : kCloseEnglish;
    // An area at 579, 296 covers x 579 to 674 and y 296 to 327.
    return pTable && pTable[nStep].contains(point);
}

} // namespace GuideAreas
} // namespace Canvasmith
