/*
 * A row-selecting table that paints a centred text over its empty area while there is no model or
 * the model has no rows under the current root. An empty status text turns this off.
 */
#include "Datacourt/CTableViewWithStatus.h"

#include <QHeaderView>
#include <QPainter>

namespace Datacourt {

CTableViewWithStatus::CTableViewWithStatus(QWidget* pParent)
    : Loomkit::CTableView(pParent), m_strStatusText(tr("No data"))
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    verticalHeader()->hide();
    // Header clicks are still reported although the view does not sort by itself.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
}

CTableViewWithStatus::~CTableViewWithStatus() = default;

void CTableViewWithStatus::SetStatusText(const QString& strText)
{
    m_strStatusText = strText;
    // The text is painted on the viewport, so that is the widget to repaint.
    viewport()->update();
}

QString CTableViewWithStatus::GetStatusText() const
{
    return m_strStatusText;
}

bool CTableViewWithStatus::IsStatusShown() const
{
    return !m_strStatusText.isEmpty() && (!model() || model()->rowCount(rootIndex()) == 0);
}

void CTableViewWithStatus::paintEvent(QPaintEvent* pEvent)
{
    Loomkit::CTableView::paintEvent(pEvent);
    if (!IsStatusShown())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, m_strStatusText);
}

} // namespace Datacourt
