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

// False only when the program store is open and does not hold the program.
bool programStored(int nProgramId)
{
    auto* pPrograms = Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
    if (!pPrograms->isManagerStarted())
        return true;
    Datacourt::ProgramModuleNameSpace::Program program;
    return nProgramId > 0 && pPrograms->getProgramInfoByID(program, nProgramId);
}

} // namespace

QString missingReleaseSource(int nReleaseType, int nSourceId, const QString& strTaskName)
{
    // Named by what the operator made: the task (its name as the release list
    // shows it). The stores' ids and the schedules' own names ("Schedule_"
    // and an id, given by the editor) are never shown, and the stores keep no
    // name of a deleted program.
    if (nReleaseType == InsertProgram)
        return programStored(nSourceId)
            ? QString()
            : sourceText("The program released by task \"%1\" no longer exists.").arg(strTaskName);
    if (nReleaseType != Schedule && nReleaseType != Program)
        return QString();
    auto* pSchedules = Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
    if (!pSchedules->isManagerStarted())
        return QString();
    Datacourt::ScheduleXML::ScheduleInfo schedule;
    if (nSourceId <= 0 || !pSchedules->readScheduleFile(static_cast<unsigned>(nSourceId), schedule))
        return sourceText("The schedule released by task \"%1\" no longer exists.").arg(strTaskName);
    for (const int nProgramId : scheduleProgramIds(schedule)) {
        if (!programStored(nProgramId))
            return (nReleaseType == Program
                        ? sourceText("The program of task \"%1\" was deleted.")
                        : sourceText("A program of the schedule released by task \"%1\" was deleted."))
                .arg(strTaskName);
    }
    return QString();
}

} // namespace Dispatchly
