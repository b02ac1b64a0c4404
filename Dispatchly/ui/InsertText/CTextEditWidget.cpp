/*
 * Puts the editor into a layout, so that it fills the cell and follows its size, and hands it out
 * through editor().
 */
#include "CTextEditWidget.h"

#include "CPlainTextEdit.h"

#include <QHBoxLayout>

namespace Dispatchly {

CTextEditWidget::CTextEditWidget(const QString& strText, QWidget* pParent)
    : QWidget(pParent), m_pEditor(new CPlainTextEdit(strText, this))
{
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(5, 5, 15, 5);
    pLayout->addWidget(m_pEditor);
}

CTextEditWidget::~CTextEditWidget() = default;

} // namespace Dispatchly
