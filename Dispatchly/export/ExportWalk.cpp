#include "ExportWalk.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <MaterialVocabulary.h>
#include <ReleaseVocabulary.h>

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
        vecIds = schedule.loopPrograms;
        for (const auto& span : schedule.loopSpans)
            vecIds.insert(vecIds.end(), span.programIds.begin(), span.programIds.end());
    } else if (strType == ScheduleXML::kTypeDefault) {
        vecIds.push_back(schedule.defaultProgramId);
    }
    return vecIds;
}

std::vector<ExportMaterialUse> pageMaterials(const Page& page)
{
    std::vector<ExportMaterialUse> vecUses;
    if (page.PageBasicInfo.backgroundPic > 0)
        vecUses.push_back({page.PageBasicInfo.backgroundPic, true, true, true});
    for (const Windows& window : page.WindowsList) {
        const WinMaterialInfo& info = window.WinMaterialInfo;
        if (info.materialType == MaterialVocabulary::MATERIAL_CLASS_STATIC) {
            if (info.staticMaterialType == MaterialVocabulary::STATIC_TYPE_APP) {
                if (!window.AppWindow.WindowInfoList.empty())
                    vecUses.push_back({window.AppWindow.WindowInfoList.front().materialNo, true, true, true});
                continue;
            }
            for (const PlayItem& item : window.PlayItemList)
                vecUses.push_back({item.materialNo, true, true, true});
        } else if (info.materialType == MaterialVocabulary::MATERIAL_CLASS_DYNAMIC) {
            if (info.dynamicType == MaterialVocabulary::DYNAMIC_TYPE_REAL_STREAM)
                for (const PlayItem& item : window.PlayItemList)
                    vecUses.push_back({item.materialNo, false, true, false});
        } else if (info.materialType == MaterialVocabulary::MATERIAL_CLASS_OTHER) {
            if (info.otherType == ReleaseVocabulary::WINDOW_MATERIAL_CLOCK)
                vecUses.push_back({window.ClockParam.backPicId, false, true, true});
            else if (info.otherType == ReleaseVocabulary::WINDOW_MATERIAL_COUNTDOWN)
                vecUses.push_back({window.Countdown.backPicId, false, true, true});
            else if (info.otherType == ReleaseVocabulary::WINDOW_MATERIAL_HYPERLINK_BTN)
                vecUses.push_back({window.HyperlinkBtn.backPicId, false, true, true});
        }
    }
    return vecUses;
}

int countProgramMaterials(int nProgramId)
{
    Program program;
    if (!Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance()->getProgramInfoByID(program, nProgramId)) {
        KEEL_LOG_ERROR("Export: program %d is not stored; it counts no material", nProgramId);
        return 0;
    }
    int nCount = 0;
    for (const Page& page : program.PageList)
        for (const ExportMaterialUse& use : pageMaterials(page))
            nCount += use.bCounted ? 1 : 0;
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
