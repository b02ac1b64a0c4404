/*
 * Shows a program page by page in a modal dialog: a name on top, a canvas that draws the page, and
 * buttons to turn pages. setProgramInfo takes a copy of the program and opens its first page; the
 * buttons go through showPage, which hands the canvas a pointer into that copy. The canvas does
 * not own the page, so it has to let go of it before the copy is replaced. The page index and the
 * copy decide the label and which buttons are enabled.
 */
#include "Datacourt/CProgramPreviewFrame.h"

#include "CProgramPreviewCanvas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Datacourt {

struct CProgramPreviewFrame::SPrivate
{
    // The canvas points into this copy's PageList, so the list must not be changed while a page is
    // shown.
    ProgramModuleNameSpace::Program program;
    // Counts from 0; -1 as long as no page is shown.
    int nCurrentPage = -1;
    QLabel* pNameLabel = nullptr;
    CProgramPreviewCanvas* pCanvas = nullptr;
    QPushButton* pPreviousBtn = nullptr;
    QLabel* pPageLabel = nullptr;
    QPushButton* pNextBtn = nullptr;
    QPushButton* pCloseBtn = nullptr;
};

CProgramPreviewFrame::CProgramPreviewFrame(QWidget* pParent) : QDialog(pParent), m_pPrivate(new SPrivate)
{
    setObjectName(QStringLiteral("CProgramPreviewFrame"));
    setWindowTitle(tr("Preview"));
    setModal(true);
    resize(960, 640);

    SPrivate& d = *m_pPrivate;
    auto* pLayout = new QVBoxLayout(this);
    d.pNameLabel = new QLabel(this);
    d.pNameLabel->setObjectName(QStringLiteral("programNameLabel"));
    pLayout->addWidget(d.pNameLabel);
    d.pCanvas = new CProgramPreviewCanvas(this);
    pLayout->addWidget(d.pCanvas, 1);

    auto* pButtons = new QHBoxLayout();
    d.pPreviousBtn = new QPushButton(tr("Previous Page"), this);
    d.pPreviousBtn->setObjectName(QStringLiteral("previousPageBtn"));
    d.pPageLabel = new QLabel(this);
    d.pPageLabel->setObjectName(QStringLiteral("pageLabel"));
    d.pPageLabel->setAlignment(Qt::AlignCenter);
    d.pNextBtn = new QPushButton(tr("Next Page"), this);
    d.pNextBtn->setObjectName(QStringLiteral("nextPageBtn"));
    d.pCloseBtn = new QPushButton(tr("Close"), this);
    d.pCloseBtn->setObjectName(QStringLiteral("closeBtn"));
    pButtons->addStretch();
    pButtons->addWidget(d.pPreviousBtn);
    pButtons->addWidget(d.pPageLabel);
    pButtons->addWidget(d.pNextBtn);
    pButtons->addStretch();
    pButtons->addWidget(d.pCloseBtn);
    pLayout->addLayout(pButtons);

    connect(d.pPreviousBtn, &QPushButton::clicked, this, &CProgramPreviewFrame::onPreviousPage);
    connect(d.pNextBtn, &QPushButton::clicked, this, &CProgramPreviewFrame::onNextPage);
    connect(d.pCloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    // No program is set yet, so the label starts as "0/0" with both page buttons disabled.
    updatePageControls();
}

CProgramPreviewFrame::~CProgramPreviewFrame() = default;

void CProgramPreviewFrame::setProgramInfo(const ProgramModuleNameSpace::Program& program)
{
    SPrivate& d = *m_pPrivate;
    // Must come before the assignment below: that replaces PageList, and the canvas would be left
    // pointing at a destroyed page.
    d.pCanvas->setPage(program.Resolution.imageWidth, program.Resolution.imageHeight, nullptr);
    d.program = program;
    d.pNameLabel->setText(QString::fromStdString(program.programName));
    d.nCurrentPage = -1;
    if (!d.program.PageList.empty())
        showPage(0);
    // Needed for a program without pages, where showPage is not called and the controls would keep
    // the previous program's state.
    updatePageControls();
}

const ProgramModuleNameSpace::Program& CProgramPreviewFrame::programInfo() const
{
    return m_pPrivate->program;
}

int CProgramPreviewFrame::pageCount() const
{
    return static_cast<int>(m_pPrivate->program.PageList.size());
}

int CProgramPreviewFrame::currentPage() const
{
    return m_pPrivate->nCurrentPage;
}

void CProgramPreviewFrame::showPage(int nPage)
{
    SPrivate& d = *m_pPrivate;
    // An index outside the list leaves the current page as it is, so the button slots can pass
    // current - 1 or current + 1 unchecked.
    if (nPage < 0 || nPage >= pageCount())
        return;
    d.nCurrentPage = nPage;
    d.pCanvas->setPage(d.program.Resolution.imageWidth, d.program.Resolution.imageHeight,
                       &d.program.PageList[static_cast<size_t>(nPage)]);
    updatePageControls();
}

QRect CProgramPreviewFrame::programArea() const
{
    return m_pPrivate->pCanvas->programArea();
}

QRect CProgramPreviewFrame::windowRect(int nWindowId) const
{
    // Only the page on show is searched; an id from another page, or no page at all, gives a null
    // rectangle.
    const ProgramModuleNameSpace::Page* pPage = m_pPrivate->pCanvas->page();
    if (!pPage)
        return QRect();
    for (const auto& window : pPage->WindowsList) {
        if (window.id == nWindowId)
            return m_pPrivate->pCanvas->windowRect(window);
    }
    return QRect();
}

void CProgramPreviewFrame::onPreviousPage()
{
    showPage(m_pPrivate->nCurrentPage - 1);
}

void CProgramPreviewFrame::onNextPage()
{
    showPage(m_pPrivate->nCurrentPage + 1);
}

void CProgramPreviewFrame::updatePageControls()
{
    SPrivate& d = *m_pPrivate;
    // The label counts from 1: index 0 of 3 pages reads "1/3", and index -1 of none reads "0/0".
    d.pPageLabel->setText(QStringLiteral("%1/%2").arg(d.nCurrentPage + 1).arg(pageCount()));
    d.pPreviousBtn->setEnabled(d.nCurrentPage > 0);
    d.pNextBtn->setEnabled(d.nCurrentPage >= 0 && d.nCurrentPage + 1 < pageCount());
}

} // namespace Datacourt
