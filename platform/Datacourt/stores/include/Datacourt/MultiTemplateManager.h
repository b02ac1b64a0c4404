#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"
#include "Datacourt/TemplateRecords.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace Datacourt {

// Store of the page and window templates: documents in the "Velmo"
// database, thumbnails "ProgramResources/Templates/Template_<id>.png".
// One per process (Keel::CSingleton); every call is thread-safe (template
// loads run on pool threads).
class DATACOURT_EXPORT MultiTemplateManager : public CManagerShell
{
public:
    MultiTemplateManager();
    ~MultiTemplateManager() override;

    bool initManager();
    bool unInitManager();

    bool getTemplateInfoByID(Template& record, int nId, int nClass) const;
    std::vector<Template> getAllTemplates(int nClass) const;
    // Templates are stored locally; true when the record's class is known.
    bool loadTemplateResourceToLocal(Template& record, int nClass) const;
    // Page of a page template, for a page with id nPageId; the event-window
    // font scale is the ratio of the program width to the template width.
    static bool pageTemplate2Page(const Template& record, ProgramModuleNameSpace::Page& page, int nPageId,
                                  int nProgramWidth);
    // Stores a page as a page template (direction 1 = portrait); pThumbnail may be null.
    bool addPageTemplate(const ProgramModuleNameSpace::Page& page, const QImage* pThumbnail, const std::string& strName,
                         int nDirection, int* pNewId = nullptr);
    // Stores a window template (class 6).
    bool addWindowTemplate(Template& record);

private:
    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Datacourt
