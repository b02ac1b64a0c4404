/*
 * A frameless tip window with a single line of text, resized to fit whenever the text changes.
 */
#include "Datacourt/CTipWidget.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Datacourt {

CTipWidget::CTipWidget(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint), m_pLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("CTipWidget"));
    // Showing the tip must not take the focus from the window the operator is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(6, 3, 6, 3);
    pLayout->addWidget(m_pLabel);
    m_pLabel->setWordWrap(false);
}

CTipWidget::~CTipWidget() = default;

void CTipWidget::setTipText(const QString& strText)
{
    m_pLabel->setText(strText);
    adjustSize();
}

QString CTipWidget::tipText() const
{
    return m_pLabel->text();
}

} // namespace Datacourt
