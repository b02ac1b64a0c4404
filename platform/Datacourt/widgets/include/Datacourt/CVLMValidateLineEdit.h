#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Loomkit/CLineEdit.h>

namespace Datacourt {

// A line edit for names and keys whose text is bounded: SetMaxTextLength
// installs the toolkit's length-bounded validator (Loomkit::CRegExpValidator,
// owned by the edit), so typed or pasted text beyond the limit, or with
// control characters, is not taken. IsTextValid also checks text set by
// code, which a validator does not see. GUI thread.
class DATACOURT_EXPORT CVLMValidateLineEdit : public Loomkit::CLineEdit
{
    Q_OBJECT
public:
    explicit CVLMValidateLineEdit(QWidget* pParent = nullptr);
    ~CVLMValidateLineEdit() override;

    // A limit below 1 is taken as 1 (and logged).
    void SetMaxTextLength(int nMaxLength);
    int GetMaxTextLength() const { return m_nMaxLength; }
    // True when the text is not empty and the validator takes it whole.
    bool IsTextValid() const;

protected:
    // The validator for a limit; the descriptive edit counts bytes instead.
    virtual QValidator* makeValidator(int nMaxLength);

private:
    int m_nMaxLength = 0;
};

} // namespace Datacourt
