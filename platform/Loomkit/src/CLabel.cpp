/*
 * A label that stores its text and trailing punctuation apart and shows them joined: "Name" and
 * ":" appear as "Name:", while GetText still returns "Name".
 */
#include <Loomkit/CLabel.h>

namespace Loomkit {

CLabel::CLabel(QWidget* pParent) : QLabel(pParent)
{
}

CLabel::CLabel(const QString& strText, QWidget* pParent) : QLabel(pParent)
{
    // Goes through SetText so that the stored text is filled as well.
    SetText(strText);
}

QString CLabel::GetText() const
{
    return m_strText;
}

void CLabel::SetText(const QString& strText)
{
    m_strText = strText;
    setText(m_strText + m_strPunctuation);
}

QString CLabel::GetPunctuation() const
{
    return m_strPunctuation;
}

void CLabel::SetPunctuation(const QString& strPunctuation)
{
    m_strPunctuation = strPunctuation;
    setText(m_strText + m_strPunctuation);
}

} // namespace Loomkit
