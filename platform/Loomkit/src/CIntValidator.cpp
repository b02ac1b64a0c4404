#include <Loomkit/CIntValidator.h>

namespace Loomkit {

CIntValidator::CIntValidator(int nBottom, int nTop, QObject* pParent) : QIntValidator(nBottom, nTop, pParent)
{
}

QValidator::State CIntValidator::validate(QString& strInput, int& nPos) const
{
    const State state = QIntValidator::validate(strInput, nPos);
    if (state != Intermediate)
        return state;
    bool bOk = false;
    const qlonglong nValue = strInput.toLongLong(&bOk);
    if (!bOk)
        return state;
    // More digits move a value away from zero: past top (positive) or below bottom (negative) is final.
    if ((nValue > 0 && nValue > top()) || (nValue < 0 && nValue < bottom()))
        return Invalid;
    return Intermediate;
}

} // namespace Loomkit
