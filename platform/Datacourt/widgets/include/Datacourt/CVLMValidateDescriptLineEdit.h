#pragma once
#include <Datacourt/CVLMValidateLineEdit.h>

namespace Datacourt {

// A bounded line edit for descriptive texts (a terminal's name) that travel
// in the local 8-bit code page into fixed-size fields: the limit counts the
// text's bytes in that code page as well as its characters, so a text of
// wide characters never exceeds its field. Spaces are taken. GUI thread.
class DATACOURT_EXPORT CVLMValidateDescriptLineEdit : public CVLMValidateLineEdit
{
    Q_OBJECT
public:
    explicit CVLMValidateDescriptLineEdit(QWidget* pParent = nullptr);
    ~CVLMValidateDescriptLineEdit() override;

protected:
    QValidator* makeValidator(int nMaxLength) override;
};

} // namespace Datacourt
