#pragma once
#include <QPlainTextEdit>

class QTextCodec;

namespace Dispatchly {

// A plain-text editor whose content is limited to a number of bytes in the
// toolkit's GUI code page (UTF-8): characters beyond the limit are removed
// at the cursor, whole characters only, and the cursor stays where they
// were. Every change is reported with SignalTextChanged. GUI thread.
class CPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CPlainTextEdit(const QString& strText = QString(), QWidget* pParent = nullptr);
    ~CPlainTextEdit() override;

    // Bytes at most; -1: no limit.
    void setMaxLength(int nBytes);
    int maxLength() const { return m_nMaxLength; }

public slots:
    void OnTextChanged();

signals:
    void SignalTextChanged(QString strText);

private:
    int m_nMaxLength = -1;
    QTextCodec* m_pCodec = nullptr;
};

} // namespace Dispatchly
