/*
 * Turns a schedule into the list of its program ids and adds up the materials that count in the
 * progress total. countScheduleMaterials walks the list; countProgramMaterials loads a program
 * from the store and asks isCountedMaterial about what its pages name. Nothing is cached, so a
 * program listed twice is loaded and counted twice.
 */
#include "ExportWalk.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>

namespace Dispatchly {

using namespace Datacourt::ProgramModuleNameSpace;
using Datacourt::ScheduleXML::ScheduleInfo;

std::vector<int> scheduleProgramIds(const ScheduleInfo& schedule)
{
    namespace ScheduleXML = Datacourt::ScheduleXML;
    std::vector<int> vecIds;
    const std::string& strType = schedule.scheduleType;
    if (strType == ScheduleXML::kTypeDaily) {
        for (const auto& span : schedule.dailySpans)
            vecIds.push_back(span.programId);
    } else if (strType == ScheduleXML::kTypeWeekly) {
        for (const auto& day : schedule.weeklyDays)
            for (const auto& span : day.playSpans)
                vecIds.push_back(span.programId);
    } else if (strType == ScheduleXML::kTypeSelfDefine) {
        for (const auto& span : schedule.selfDefineSpans)
            vecIds.push_back(span.programId);
    } else if (strType == ScheduleXML::kTypeLoop) {
        // Assigning loses nothing, as the list is still empty here; the spans' ids are appended
        // behind it, so a playlist {2} with a span {1, 3} gives 2, 1, 3.
        vecIds = schedule.loopPrograms;
        for (const auto& span : schedule.loopSpans)
            vecIds.insert(vecIds.end(), span.programIds.begin(), span.programIds.end());
    } else if (strType == ScheduleXML::kTypeDefault) {
        vecIds.push_back(schedule.defaultProgramId);
    }
    return vecIds;
}

bool isCountedMaterial(const Datacourt::PageMaterial& material)
{
    return material.eSource == Datacourt::PageMaterial::PageBackground ||
        material.eSource == Datacourt::PageMaterial::StaticWindow;
}

int countProgramMaterials(int nProgramId)
{
    Program program;
    // A missing program adds 0 instead of stopping the sum, so the total covers the programs that
    // can be read.
    if (!Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance()->getProgramInfoByID(program, nProgramId)) {
        KEEL_LOG_ERROR("Export: program %d is not stored; it counts no material", nProgramId);
        return 0;
    }
    int nCount = 0;
    for (const Page& page : program.PageList)
        for (const Datacourt::PageMaterial& material : Datacourt::pageMaterials(page))
            nCount += isCountedMaterial(material) ? 1 : 0;
    return nCount;
}

int countScheduleMaterials(const ScheduleInfo& schedule)
{
    int nCount = 0;
    for (int nProgramId : scheduleProgramIds(schedule))
        nCount += countProgramMaterials(nProgramId);
    return nCount;
}

} // namespace Dispatchly
