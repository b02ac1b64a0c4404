/*
 * Finds the materials a program page uses and words the messages about those that are missing or
 * have changed. A walk over the page records its background first and then the materials of each
 * window in order, each with the way it is used and the window's index. missingProgramMaterials
 * runs that walk for every page of a program and looks each id up in the material library. The
 * text functions turn a material, page and program into a translated sentence for the operator.
 */
#include "Datacourt/PageMaterials.h"

#include "Datacourt/CProgramResourceManager.h"
#include "Datacourt/MaterialType.h"
#include "Datacourt/ProgramWindowType.h"

#include <Keel/CSingleton.h>

#include <MaterialVocabulary.h>
#include <ReleaseVocabulary.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <initializer_list>
#include <set>

namespace Datacourt {

using namespace ProgramModuleNameSpace;

namespace {

// Collects material uses in page order. Repeated ids are kept, since each use has its own source
// and window; callers that want each material once filter them by id.
class CPageWalk
{
public:
    void add(int nId, PageMaterial::Source eSource)
    {
        // Ids of zero or below stand for no material, so callers pass optional pictures and sounds
        // without a check of their own.
        if (nId > 0)
            m_materials.push_back({nId, eSource, m_nWindow});
    }

    void addItems(const Windows& window, PageMaterial::Source eSource)
    {
        for (const PlayItem& item : window.PlayItemList)
            add(item.materialNo, eSource);
    }

    void addWindow(const Windows& window, int nWindow)
    {
        // Has to be set before the first add of this window, because add stamps the current index
        // on every entry.
        m_nWindow = nWindow;
        const WinMaterialInfo& info = window.WinMaterialInfo;
        // Only the fields that belong to the window's present kind are read. A clock window whose
        // play list still holds items adds just its background picture.
        if (info.materialType == MaterialVocabulary::MATERIAL_CLASS_STATIC) {
            // An application window takes its material from its own window list, and only from the
            // first entry; other static windows use the whole play list.
            if (info.staticMaterialType != MaterialVocabulary::STATIC_TYPE_APP)
                addItems(window, PageMaterial::StaticWindow);
            else if (!window.AppWindow.WindowInfoList.empty())
                add(window.AppWindow.WindowInfoList.front().materialNo, PageMaterial::StaticWindow);
        } else if (info.materialType == MaterialVocabulary::MATERIAL_CLASS_DYNAMIC) {
            // Other dynamic types add nothing to the list.
            if (info.dynamicType == MaterialVocabulary::DYNAMIC_TYPE_REAL_STREAM)
                addItems(window, PageMaterial::LiveStream);
        } else if (info.materialType == MaterialVocabulary::MATERIAL_CLASS_OTHER) {
            if (info.otherType == ReleaseVocabulary::WINDOW_MATERIAL_CLOCK)
                add(window.ClockParam.backPicId, PageMaterial::WindowPicture);
            else if (info.otherType == ReleaseVocabulary::WINDOW_MATERIAL_COUNTDOWN)
                add(window.Countdown.backPicId, PageMaterial::WindowPicture);
            else if (info.otherType == ReleaseVocabulary::WINDOW_MATERIAL_HYPERLINK_BTN)
                add(window.HyperlinkBtn.backPicId, PageMaterial::WindowPicture);
            else if (ProgramWindowType::winMaterialInfo2WindowType(info) == ProgramWindowType::Event)
                addEvent(window);
        }
    }

    std::vector<PageMaterial> m_materials;

private:
    // Stays -1 until the first window is entered, which marks the page background as belonging to
    // no window.
    int m_nWindow = -1;

    void addEvent(const Windows& window)
    {
        const EventParam& event = window.EventParam;
        // Pictures and sounds of the event display go through the same add, so those left unset
        // drop out by themselves.
        for (int nId : {event.backPicId, event.alarmBackPicId, event.PeopleCounting.PeopleIcon.iconMaterialNo,
                        event.MaskIcon.iconMaterialNo, event.TemperatureIcon.iconMaterialNo, event.peopleAudioNo,
                        event.maskAudioNo, event.temperatureAudioNo})
            add(nId, PageMaterial::EventWindow);
        // Recorder channels the window plays instead of a recorder device.
        addItems(window, PageMaterial::EventWindow);
    }
};

} // namespace

std::vector<PageMaterial> pageMaterials(const Page& page)
{
    CPageWalk walk;
    // Comes before the windows so that it is recorded with window index -1.
    walk.add(page.PageBasicInfo.backgroundPic, PageMaterial::PageBackground);
    for (size_t nWindow = 0; nWindow < page.WindowsList.size(); ++nWindow)
        walk.addWindow(page.WindowsList[nWindow], int(nWindow));
    // A member of a local object is not moved by a plain return; without the move the whole list
    // would be copied.
    return std::move(walk.m_materials);
}

namespace {

const char* const kTextContext = "Datacourt::PageMaterial";

// The page as the operator knows it: by its name, else by its place.
QString pageText(const Page& page, int nPagePlace)
{
    // nPagePlace counts from 1: the first page without a name reads "page 1".
    return page.PageBasicInfo.pageName.empty() ? QCoreApplication::translate(kTextContext, "page %1").arg(nPagePlace)
                                               : QCoreApplication::translate(kTextContext, "page \"%1\"")
                                                     .arg(QString::fromStdString(page.PageBasicInfo.pageName));
}

} // namespace

QString missingMaterialText(const QString& strMaterialName, const Page& page, int nPagePlace,
                            const std::string& strProgramName)
{
    const char* const szContext = kTextContext;
    const QString strPage = pageText(page, nPagePlace);
    const QString strProgram = QString::fromStdString(strProgramName);
    // An empty name means that the library no longer holds the material, so the text cannot name
    // it; with a name, it is the file that is gone.
    if (strMaterialName.isEmpty())
        return QCoreApplication::translate(szContext,
                                           "A material on %1 of program \"%2\" is no longer in the material library.")
            .arg(strPage, strProgram);
    // One arg call with all the texts replaces the places in a single pass, so a material name
    // that itself contains "%2" is not filled in by the next text.
    return QCoreApplication::translate(szContext,
                                       "The file of material \"%1\" on %2 of program \"%3\" cannot be found.")
        .arg(strMaterialName, strPage, strProgram);
}

QString changedMaterialText(const QString& strMaterialName, const PageMaterial& material, const Page& page,
                            int nPagePlace, const std::string& strProgramName)
{
    const QString strPage = pageText(page, nPagePlace);
    const QString strProgram = QString::fromStdString(strProgramName);
    // A background has window index -1, and an index outside this page's list has no caption to
    // show; both get the sentence without a window. The test for negative values comes first
    // because the cast to size_t would turn -1 into a huge number.
    if (material.nWindow < 0 || size_t(material.nWindow) >= page.WindowsList.size())
        return QCoreApplication::translate(kTextContext,
                                           "The file of material \"%1\" on %2 of program \"%3\" has changed since "
                                           "it was stored.")
            .arg(strMaterialName, strPage, strProgram);
    return QCoreApplication::translate(kTextContext,
                                       "The file of material \"%1\" in window \"%2\" on %3 of program \"%4\" has "
                                       "changed since it was stored.")
        .arg(strMaterialName, ProgramWindowType::windowCaption(page.WindowsList[size_t(material.nWindow)]), strPage,
             strProgram);
}

QStringList missingProgramMaterials(const Program& program)
{
    const auto* pStore = Keel::CSingleton<CProgramResourceManager>::Instance();
    QStringList listMissing;
    // Shared by all pages, so a material that is missing on pages 1 and 3 is listed once, with
    // page 1.
    std::set<int> checked;
    for (size_t nPage = 0; nPage < program.PageList.size(); ++nPage) {
        const Page& page = program.PageList[nPage];
        for (const PageMaterial& material : pageMaterials(page)) {
            if (!checked.insert(material.nId).second)
                continue;
            std::weak_ptr<CProgramResourceInfo> weak;
            pStore->getResourceInfoByID(weak, material.nId);
            // The shared pointer keeps the entry alive while its type, path and name are read
            // below.
            const auto pInfo = weak.lock();
            // A material the library knows is in order when this use sends no file, when its type
            // has none, or when the file is there. isFile is also false for a folder of that name.
            if (pInfo &&
                (!material.sendsFile() || !MaterialType::hasFile(pInfo->getProgramResourceType()) ||
                 QFileInfo(pInfo->getPorgramResourceFilePathQString()).isFile()))
                continue;
            // Without an entry the name stays empty, which selects the "no longer in the material
            // library" sentence.
            listMissing << missingMaterialText(pInfo ? pInfo->getNameIncludeSuffixQString() : QString(), page,
                                               int(nPage) + 1, program.programName);
        }
    }
    return listMissing;
}

} // namespace Datacourt
