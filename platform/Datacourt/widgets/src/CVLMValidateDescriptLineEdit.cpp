/*
 * Holds a line edit to its limit twice: once by the rules of the toolkit's validator, and once by
 * the size of the text after ConvertFromUnicode. The base class calls makeValidator whenever a
 * limit is set, which is how this stricter validator gets installed.
 */
#include "Datacourt/CVLMValidateDescriptLineEdit.h"

#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/LoomkitText.h>

namespace Datacourt {

namespace {

// The toolkit's bounded validator that also bounds the local code page's bytes.
class CLocalBytesValidator : public Loomkit::CRegExpValidator
{
public:
    CLocalBytesValidator(int nMaxLength, QObject* pParent) : Loomkit::CRegExpValidator(nMaxLength, pParent) { }

    State validate(QString& strInput, int& nPosition) const override
    {
        const State state = Loomkit::CRegExpValidator::validate(strInput, nPosition);
        if (state == Invalid)
            return Invalid;
        // With a limit of 10, six characters that convert to two bytes each give 12 and are
        // refused.
        return Loomkit::ConvertFromUnicode(strInput).size() > GetMaxLength() ? Invalid : state;
    }
};

} // namespace

CVLMValidateDescriptLineEdit::CVLMValidateDescriptLineEdit(QWidget* pParent) : CVLMValidateLineEdit(pParent)
{
}

CVLMValidateDescriptLineEdit::~CVLMValidateDescriptLineEdit() = default;

QValidator* CVLMValidateDescriptLineEdit::makeValidator(int nMaxLength)
{
    return new CLocalBytesValidator(nMaxLength, this);
}

} // namespace Datacourt
