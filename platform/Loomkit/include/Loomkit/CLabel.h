// Styled label. The properties strText and strPunctuation compose the shown
// text (text followed by punctuation, e.g. "Name" + ":"); setText still sets
// the whole text directly. GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QLabel>

namespace Loomkit {

class LOOMKIT_EXPORT CLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString strText READ GetText WRITE SetText)
    Q_PROPERTY(QString strPunctuation READ GetPunctuation WRITE SetPunctuation)
public:
    explicit CLabel(QWidget* pParent = nullptr);
    explicit CLabel(const QString& strText, QWidget* pParent = nullptr);

    QString GetText() const;
    void SetText(const QString& strText);
    QString GetPunctuation() const;
    void SetPunctuation(const QString& strPunctuation);

private:
    QString m_strText;
    QString m_strPunctuation;
};

} // namespace Loomkit
