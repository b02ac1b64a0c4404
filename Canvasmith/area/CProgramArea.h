// The working surface of the program editor: a toolbar (window-drawing
// tools, six alignments, zoom, automatic adsorption, preview), the page tab
// strip, a stack of page canvases (one view and one scene per page), the
// property area on the right and the window list below. It holds the one
// program record under edit with its coordinate transformation and the
// capability records its type and resolution select, and keeps the page
// order (stack order = tab order = page order of the next save).
//
// It is the current program context of the plug-in: it registers itself in
// its constructor and unregisters in its destructor. The editor frame
// creates it, loads programs (setProgram), asks isProgramModified, saves
// (save, which answers the stored program's id) and applies page
// templates. Everything runs on the GUI thread; the save and template jobs
// run on Qt's pool behind the busy overlay and touch only copies made
// before they start (no widget, scene or model off the GUI thread).
#pragma once
#include "model/ICurrentProgramContext.h"

#include <Datacourt/ProgramRecords.h>

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QStackedWidget;

namespace Canvasmith {

class CPagePropertyWidget;
class CProgramAreaForm;
class CProgramPageScene;
class CProgramPageView;
class CPropertyStackedWidget;
class CWindowListWidget;
class CWindowPropertyWidget;
struct ProgramPageEntry;

class CProgramArea : public QWidget, public ICurrentProgramContext
{
    Q_OBJECT
public:
    using Program = Datacourt::ProgramModuleNameSpace::Program;
    using Page = Datacourt::ProgramModuleNameSpace::Page;

    explicit CProgramArea(QWidget* pParent = nullptr);
    ~CProgramArea() override;

    // --- Program ---------------------------------------------------------

    // Loads a new (id 0: one empty page) or a stored program.
    void setProgram(const Program& program);
    // Takes changed settings (name, type, size) from the settings dialog;
    // the caller calls loadCapabilities afterwards.
    void modifyProgram(const Program& program);
    // The program record: after save or preview it holds the assembled pages.
    const Program& program() const { return m_program; }
    // Chooses the program capability (of "normal" when the type has none)
    // and the window size list of the base resolution.
    void loadCapabilities();
    // True when settings or pages differ from what was opened or last
    // saved successfully.
    bool isProgramModified() const;
    // Checks and stores the program with a thumbnail of the first tab's
    // page; the stored id, or -1 after a toast telling why.
    int save();
    // Replaces the shown page's windows and background by the template's;
    // the page keeps id, name, tab and place. page.id and page.scaleRatio are set.
    void applyPageTemplate(Page& page);

    // --- Pages -----------------------------------------------------------

    void addPage();
    void insertNewPage(int iStackIndex, QString strName);
    // A stored page; bShow makes it current (and so builds its canvas).
    void insertStoredPage(int iStackIndex, const Page& page, bool bShow = true);
    void closeAllPages();
    // Removes a page without asking; its model releases its material references.
    void removePage(int iTabIndex);
    void makeUniquePageName(int iPageId, QString& strName, bool bSkipOwnId) const;
    // False (after a toast) when the page's name is empty or another page's.
    bool checkPageName(int iPageId) const;
    CProgramPageScene* getCurrentScene() const;
    int pageCount() const { return static_cast<int>(m_mapPages.size()); }

    CPagePropertyWidget* pagePropertyWidget() const;
    CWindowPropertyWidget* windowPropertyWidget() const;
    CPropertyStackedWidget* propertyArea() const { return m_pPropertyArea; }
    CWindowListWidget* windowList() const { return m_pWindowList; }
    void setWindowBackgroundPicture(int iMaterialId);

    // --- Canvas ----------------------------------------------------------

    void updateCanvasLayout();
    void layoutPageView(CProgramPageView* pView);
    bool isFitToWindow() const { return m_bFitToWindow; }

    // --- Current program context -----------------------------------------

    std::weak_ptr<Datacourt::CCoordinateTransformation> getCoordinateTransformation() const override;
    Skillgrid::TinyCapability::WinSizeList getWinSizeList() const override { return m_winSizeList; }
    Skillgrid::TinyCapability::ProgramCap getProgramCap() const override { return m_programCap; }
    int getMaxWinNum() const override { return m_programCap.maxWinNum; }
    QSizeF getItemMargin() const override { return m_itemMargin; }
    double getSnapDistance() const override { return m_dSnapDistance; }
    bool isAutoAdsorption() const override { return m_bAutoAdsorption; }
    std::shared_ptr<CPageDataContainer> getCurrentPageDataContainer() const override;
    void getOtherPageDataContainers(std::vector<std::shared_ptr<CPageDataContainer>>& vecPages) const override;

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

signals:
    // Declared for connections by signature; never emitted.
    void signalSelectWindowBgPicture();
    // A mouse press on the centre area around the page canvas.
    void signalSelectWindowBg();

public slots:
    void onDisplayActualSizeBtnClicked();
    void onDisplayByWindowSizeBtnClicked();
    void onAutoAdsorptionStateChanged(int iState);
    void onSavePageToTemplate();
    void onPreviewProgram();
    void onRemoveTab(int iIndex);
    void onCurrentTabChanged(int iIndex);
    void onTabMoved(int iFrom, int iTo);
    void onTextWindowBtnClicked();
    void onEmptyWindowBtnClicked();
    void onButtonWindowBtnClicked();
    void onAlignBtnClicked();
    void onCurrentPageModeRestored();
    void onSelectedWindowChanged(const std::vector<int>& vsSelectedWindowIndex);
    void onCurrentPageNameChanged(const QString& strName);
    void onCickedProgramPage();
    // A channel list with its numbers ascending and once each ("3,1,3" -> "1,3").
    std::string refreshNVRChannel(std::string strChannels);

private:
    // Checks and save (CProgramAreaSave.cpp).
    void doSave();
    // Rebuilds the record's pages from the copies taken on the GUI thread,
    // checks them and sets the coordinate type; false after a failure text.
    bool assembleProgram();
    bool checkPageRules(const Page& page);
    bool checkMaterialLimits();
    void renderThumbnail();
    void renderPage(CProgramPageScene* pScene, QImage& image) const;
    // The pages of the stack in tab order, from their models.
    std::vector<Page> pagesInTabOrder() const;
    // Takes the copies the assembly works on (GUI thread).
    void preparePendingAssembly();
    // What the record's coordinateType becomes; empty without transformation.
    std::string coordinateTypeWord() const;
    // The record as the models hold it now: the settings and the pages.
    Program editedProgram() const;
    void takeBaseline();
    // Toast: the headline, then every error on its own line.
    void showFailure(const QString& strHeadline);

    // Templates (CProgramAreaTemplates.cpp).
    void doSavePageTemplate();

    // Tools and layout (CProgramAreaTools.cpp).
    void setDrawingMode(int iMode, bool bChecked);
    void refreshSizeButtons();
    void setAlignButtonsEnabled(bool bEnabled);
    // The view takes the stack's size, the page with the item margin
    // around it, fitted or at 1:1.
    void fitView(CProgramPageView* pView);
    void applyProgramType();

    ProgramPageEntry* entryOf(const QWidget* pWidget) const;
    ProgramPageEntry* currentEntry() const;
    ProgramPageEntry* createEntry(int iPageId, const QString& strName, std::shared_ptr<CPageDataContainer> pModel);
    // Puts the page's view and tab at that place; bShow makes it current.
    void addEntryToStack(int iStackIndex, ProgramPageEntry* pEntry, bool bShow = true);
    // Gives an unbuilt page's scene its resolution and window items.
    void buildPage(ProgramPageEntry* pEntry);
    // Runs the step; a page equal to its baseline record before it is
    // equal afterwards (the baseline takes what the step completed).
    void keepUnchanged(const ProgramPageEntry* pEntry, const std::function<void()>& step);

    std::unique_ptr<CProgramAreaForm> m_pForm;
    bool m_bHidden = true;
    int m_iHighestPageId = 0;
    std::map<int, std::unique_ptr<ProgramPageEntry>> m_mapPages;
    CPropertyStackedWidget* m_pPropertyArea = nullptr;
    CWindowListWidget* m_pWindowList = nullptr;
    QStackedWidget* m_pPageStack = nullptr;
    Program m_program;
    bool m_bFitToWindow = true;
    bool m_bAutoAdsorption = false;
    std::shared_ptr<Datacourt::CCoordinateTransformation> m_pCoordinateTransformation;
    QSizeF m_itemMargin{8.0, 8.0};
    double m_dSnapDistance = 10.0;
    Skillgrid::TinyCapability::ProgramCap m_programCap;
    Skillgrid::TinyCapability::WinSizeList m_winSizeList;
    QStringList m_listErrors;
    QImage m_thumbnail;
    std::string m_strTemplateName;
    int m_iTemplateDirection = 0;

    // What isProgramModified compares with: taken after a load and after
    // each successful save only.
    Program m_baseline;
    // Copies the save and template jobs work on, made on the GUI thread.
    std::vector<Page> m_vecPendingPages;
    std::string m_strPendingCoordinateType;
    Page m_pendingTemplatePage;
    QImage m_pendingTemplateImage;
    bool m_bTemplateStored = false;
    QString m_strTemplateError;
};

} // namespace Canvasmith
