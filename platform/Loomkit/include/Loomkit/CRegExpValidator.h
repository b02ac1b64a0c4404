// Length-bounded text validator: accepts up to nMaxLength characters that
// are not control characters (the "kind" of an input is its length: 16 for
// passwords, 32 for names, 64 for search boxes). A pattern constructor is
// there for special inputs. Any thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QRegularExpressionValidator>

namespace Loomkit {

class LOOMKIT_EXPORT CRegExpValidator : public QRegularExpressionValidator
{
    Q_OBJECT
public:
    // A length below 0 is taken as 0 (and logged).
    explicit CRegExpValidator(int nMaxLength, QObject* pParent = nullptr);
    CRegExpValidator(const QRegularExpression& regExp, QObject* pParent);

    int GetMaxLength() const;

private:
    int m_nMaxLength = -1;
};

} // namespace Loomkit
