#include "ReleaseSource.h"

#include "ReleaseStatus.h"
#include "export/ExportWalk.h"

#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Keel/CSingleton.h>

#include <QCoreApplication>

namespace Dispatchly {

namespace {

QString sourceText(const char* szText)
{
    return QCoreApplication::translate("Dispatchly::CReleaseStatusDialog", szText);
}

// Empty when the program is stored or its store is not open.
QString missingProgram(int nProgramId)
{
    auto* pPrograms = Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
    if (!pPrograms->isManagerStarted())
        return QString();
    Datacourt::ProgramModuleNameSpace::Program program;
    if (nProgramId > 0 && pPrograms->getProgramInfoByID(program, nProgramId))
        return QString();
    return sourceText("Program %1 of this task no longer exists.").arg(nProgramId);
}

} // namespace

QString missingReleaseSource(int nReleaseType, int nSourceId)
{
    if (nReleaseType == InsertProgram)
        return missingProgram(nSourceId);
    if (nReleaseType != Schedule && nReleaseType != Program)
        return QString();
    auto* pSchedules = Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
    if (!pSchedules->isManagerStarted())
        return QString();
    Datacourt::ScheduleXML::ScheduleInfo schedule;
    if (nSourceId <= 0 || !pSchedules->readScheduleFile(static_cast<unsigned>(nSourceId), schedule))
        return sourceText("Schedule %1 of this task no longer exists.").arg(nSourceId);
    for (const int nProgramId : scheduleProgramIds(schedule)) {
        QString strMissing = missingProgram(nProgramId);
        if (!strMissing.isEmpty())
            return strMissing;
    }
    return QString();
}

} // namespace Dispatchly
