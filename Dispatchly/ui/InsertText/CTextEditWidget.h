#pragma once
#include <QWidget>

namespace Dispatchly {

class CPlainTextEdit;

// A table cell holding one CPlainTextEdit (child) with margins 5, 5, 15, 5.
// GUI thread.
class CTextEditWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTextEditWidget(const QString& strText = QString(), QWidget* pParent = nullptr);
    ~CTextEditWidget() override;

    CPlainTextEdit* editor() const { return m_pEditor; }

private:
    CPlainTextEdit* m_pEditor = nullptr;
};

} // namespace Dispatchly
