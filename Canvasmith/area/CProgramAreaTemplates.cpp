// The program area's preview and page templates: previewing the assembled
// program, replacing the shown page by a template page, and storing the
// shown page as a page template.
#include "area/BusyOverlay.h"
#include "area/CProgramArea.h"
#include "area/CProgramAreaForm.h"
#include "area/CWindowListWidget.h"
#include "area/ProgramPageEntry.h"
#include "model/CPageDataContainer.h"
#include "model/DataLibrary.h"
#include "page/CProgramPageScene.h"
#include "properties/CPropertyStackedWidget.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CProgramPreviewFrame.h>
#include <Loomkit/CInformationDlg.h>

#include <QCoreApplication>
#include <QStackedWidget>

#include <cmath>

namespace Canvasmith {

// Assembly comes first and the name check second, so the preview opens only for an assembled
// program whose shown page, if there is one, passed the check. Errors of an earlier run are
// cleared before either step.
void CProgramArea::onPreviewProgram()
{
    m_listErrors.clear();
    preparePendingAssembly();
    if (!assembleProgram()) {
        showFailure(QCoreApplication::translate("CProgramArea", "Preview program failed."));
        return;
    }
    if (const ProgramPageEntry* pShown = currentEntry()) {
        if (!checkPageName(pShown->pageId))
            return;
    }
    Datacourt::CProgramPreviewFrame preview(this);
    preview.setProgramInfo(m_program);
    preview.exec();
}

// Writes into the caller's page: it takes the shown page's id, so the template's content fills
// that page under its own identity, and it gets the scale ratio. Without a current entry nothing
// changes.
void CProgramArea::applyPageTemplate(Page& page)
{
    ProgramPageEntry* pEntry = currentEntry();
    if (!pEntry)
        return;
    page.id = pEntry->pageId;
    applyProgramType();
    m_pWindowList->clear();
    if (CProgramPageScene* pScene = getCurrentScene()) {
        pScene->deleteAllItems();
        // Square root of the program's area against 1920 x 1080: 3840 x 2160 gives 2, 1280 x 720
        // about 0.67, and 1080 x 1920 gives 1. It must be set before the scene loads the page.
        page.scaleRatio =
            std::sqrt(double(m_program.Resolution.imageWidth) * m_program.Resolution.imageHeight / 1080.0 / 1920.0);
        pScene->loadPageTemplate(page);
        pScene->loadWindowItems();
        m_pPropertyArea->setEnabled(true);
        m_pPropertyArea->setPageDataContainer(pEntry->pageModel);
        m_pWindowList->setPageDataContainer(pEntry->pageModel, true);
    }
    refreshSizeButtons();
    setAlignButtonsEnabled(false);
}

void CProgramArea::onSavePageToTemplate()
{
    const ProgramPageEntry* pEntry = currentEntry();
    if (!pEntry)
        return;
    // 1 for portrait, 0 for landscape and square: 1080 x 1920 gives 1, 1080 x 1080 gives 0.
    m_iTemplateDirection = m_program.Resolution.imageWidth < m_program.Resolution.imageHeight ? 1 : 0;
    m_strTemplateName = "template111111";
    // Page record and picture are made here: the job touches no model or scene.
    m_pendingTemplatePage = pEntry->pageModel->toPage();
    // Only the first play item of a window goes into the template; an empty list stays empty.
    for (auto& window : m_pendingTemplatePage.WindowsList) {
        if (window.PlayItemList.size() > 1)
            window.PlayItemList.resize(1);
    }
    renderPage(pEntry->scene, m_pendingTemplateImage);
    // Cleared before the job runs, so that the check after it reads this run's result.
    m_bTemplateStored = false;
    m_strTemplateError.clear();
    runWithBusyOverlay(this, &CProgramArea::doSavePageTemplate, this, busyAnimationPath(),
                       QCoreApplication::translate("Loomkit::CWaitWatcher", "Processing"));
    if (!m_bTemplateStored)
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_strTemplateError, this);
}

// Takes its input from the pending members filled by onSavePageToTemplate and hands the outcome
// back through the stored flag and the error text.
void CProgramArea::doSavePageTemplate()
{
    m_bTemplateStored = templateStore()->addPageTemplate(m_pendingTemplatePage, &m_pendingTemplateImage,
                                                         m_strTemplateName, m_iTemplateDirection);
    if (!m_bTemplateStored)
        m_strTemplateError = Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
}

} // namespace Canvasmith
