/*
 * A regular-expression validator that either builds its pattern from a maximum length or takes the
 * caller's expression.
 */
#include <Loomkit/CRegExpValidator.h>

#include "LoomkitLog.h"

namespace Loomkit {
namespace {
// A negative length is logged and becomes 0, so the pattern then accepts only empty text.
int CheckedLength(int nMaxLength)
{
    if (nMaxLength < 0) {
        qCWarning(lcLoomkit) << "CRegExpValidator: negative length" << nMaxLength;
        return 0;
    }
    return nMaxLength;
}
} // namespace

CRegExpValidator::CRegExpValidator(int nMaxLength, QObject* pParent)
    : QRegularExpressionValidator(pParent), m_nMaxLength(CheckedLength(nMaxLength))
{
    // A length of 20 gives {0,20}: up to 20 characters, none of them a control code from 0 to 31
    // or 127.
    setRegularExpression(QRegularExpression(QStringLiteral("[^\\x{0000}-\\x{001F}\\x{007F}]{0,%1}").arg(m_nMaxLength)));
}

CRegExpValidator::CRegExpValidator(const QRegularExpression& regExp, QObject* pParent)
    : QRegularExpressionValidator(regExp, pParent)
{
}

int CRegExpValidator::GetMaxLength() const
{
    return m_nMaxLength;
}

} // namespace Loomkit
