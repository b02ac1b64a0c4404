// One page of the program area: its canvas view (a widget of the page
// stack), its scene, the page model the entry keeps alive (scene, window
// list and property area hold it weakly), the page id and the tab text.
// The entry owns view and scene; destroying it destroys both. The model
// exists from the start; the scene gets its resolution and window items
// only when the page is first shown (or drawn), so opening a large program
// builds one page's canvas, not all. GUI thread.
#pragma once
#include <QString>

#include <memory>

namespace Canvasmith {

class CPageDataContainer;
class CProgramPageScene;
class CProgramPageView;

struct ProgramPageEntry
{
    ProgramPageEntry() = default;
    ~ProgramPageEntry();
    ProgramPageEntry(const ProgramPageEntry&) = delete;
    ProgramPageEntry& operator=(const ProgramPageEntry&) = delete;

    // The Qt dynamic property of view and scene that holds the page id.
    static constexpr const char* PageIdProperty = "PageIDProperty";

    CProgramPageView* view = nullptr;
    CProgramPageScene* scene = nullptr;
    std::shared_ptr<CPageDataContainer> pageModel;
    int pageId = 0;
    QString pageName;
    // The scene holds the resolution and the items of the model's windows.
    bool built = false;
};

} // namespace Canvasmith
