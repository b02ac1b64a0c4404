#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/ProgramRecords.h"

#include <QDialog>
#include <QRect>

#include <memory>

namespace Datacourt {

// Modal preview of a program record, one page at a time: the page's
// background colour and picture, its windows at their places in layer
// order, and inside each window the thumbnail of its first material (from
// the material store). The program area keeps the program's aspect ratio;
// positions are the record's uniform coordinates (1920 by 1920). Previous
// and next buttons move between pages, a label shows "page/pages".
// Owns a copy of the record and the thumbnails it read. GUI thread.
class DATACOURT_EXPORT CProgramPreviewFrame : public QDialog
{
    Q_OBJECT
public:
    explicit CProgramPreviewFrame(QWidget* pParent = nullptr);
    ~CProgramPreviewFrame() override;

    // Shows the first page of the program (an empty record shows no page).
    void setProgramInfo(const ProgramModuleNameSpace::Program& program);
    const ProgramModuleNameSpace::Program& programInfo() const;

    int pageCount() const;
    // 0-based index of the page shown, -1 when the program has no page.
    int currentPage() const;
    // Shows a page; an index outside the pages changes nothing.
    void showPage(int nPage);
    // Where the program area and a window of the shown page are drawn, in
    // the coordinates of the drawing area (object name "previewCanvas");
    // empty for a window id that the page does not have.
    QRect programArea() const;
    QRect windowRect(int nWindowId) const;

public slots:
    void onPreviousPage();
    void onNextPage();

private:
    void updatePageControls();

    struct SPrivate;
    std::unique_ptr<SPrivate> m_pPrivate;
};

} // namespace Datacourt
