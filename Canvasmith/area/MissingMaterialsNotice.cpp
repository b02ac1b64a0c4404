/*
 * Turns the list of a program's missing materials into a log warning with the full count and one
 * notice that names the first of them.
 */
#include "area/MissingMaterialsNotice.h"

#include "area/AreaText.h"

#include <Datacourt/PageMaterials.h>
#include <Keel/CLog.h>
#include <Loomkit/CInformationDlg.h>

namespace Canvasmith {

namespace {

// Lines named one by one; the rest are counted, so the notice stays readable.
constexpr int kNamedLines = 10;

} // namespace

void showMissingMaterials(const Datacourt::ProgramModuleNameSpace::Program& program, QWidget* pParent)
{
    const QStringList listMissing = Datacourt::missingProgramMaterials(program);
    // Returning here keeps the log free of warnings about zero materials.
    if (listMissing.isEmpty())
        return;
    KEEL_LOG_WARN("Program editor: program %u names %d materials that cannot be released.", program.id,
                  int(listMissing.size()));
    QString strText = areaText("Some materials of this program cannot be released:");
    for (int i = 0; i < listMissing.size() && i < kNamedLines; ++i)
        strText += QLatin1Char('\n') + listMissing[i];
    // With 13 missing materials ten are named and this line says 3 more; with exactly ten it is
    // left out.
    if (listMissing.size() > kNamedLines)
        strText += QLatin1Char('\n') + areaText("and %1 more.").arg(listMissing.size() - kNamedLines);
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, pParent, true, true);
}

} // namespace Canvasmith
