/*
 * Shows the stored programs as a titled list from which they can be dragged. The constructor only
 * prepares an empty layout; initInScheduleEditor fills it with the title, the model and the view,
 * and has to be called before anything is seen.
 */
#include "Datacourt/CProgramResourceWidget.h"

#include "CProgramResourceModel.h"

#include <Loomkit/CComplexVerScrollBar.h>

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace Datacourt {

CProgramResourceWidget::CProgramResourceWidget(QWidget* pParent) : QWidget(pParent)
{
    setObjectName(QStringLiteral("programResourceWidget"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
}

CProgramResourceWidget::~CProgramResourceWidget() = default;

void CProgramResourceWidget::initInScheduleEditor()
{
    // The list view doubles as the mark that the contents exist, so a repeated call adds no second
    // title or list.
    if (m_pListView)
        return;
    m_pTitle = new QLabel(tr("Programs"), this);
    m_pTitle->setObjectName(QStringLiteral("programResourceTitle"));
    m_pTitle->setFixedHeight(40);
    m_pTitle->setIndent(12);

    m_pModel = new CProgramResourceModel(this);
    m_pListView = new QListView(this);
    m_pListView->setObjectName(QStringLiteral("programResourceList"));
    m_pListView->setModel(m_pModel);
    m_pListView->setVerticalScrollBar(new Loomkit::CComplexVerScrollBar(m_pListView));
    m_pListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Same size as the pictures the model builds, so the view shows them unscaled.
    m_pListView->setIconSize(QSize(80, 45));
    m_pListView->setSpacing(2);
    m_pListView->setUniformItemSizes(true);
    // Long names take a second line beside the thumbnail before they are elided.
    m_pListView->setWordWrap(true);
    m_pListView->setTextElideMode(Qt::ElideRight);
    m_pListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pListView->setDragEnabled(true);
    // Programs can be dragged out, but the list accepts no drops and cannot be reordered.
    m_pListView->setDragDropMode(QAbstractItemView::DragOnly);
    m_pListView->setDefaultDropAction(Qt::CopyAction);
    m_pListView->setFrameShape(QFrame::NoFrame);

    layout()->addWidget(m_pTitle);
    layout()->addWidget(m_pListView);
}

} // namespace Datacourt
