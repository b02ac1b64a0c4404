#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Loomkit/CLineEdit.h>

namespace Datacourt {

// A line edit for secrets: it echoes bullets unless normal echo is asked
// for (setNormalEcho), as for a channel list typed into the same kind of
// field. Besides textChanged it emits SignalTextChanged(text) on every
// change, typed or set. GUI thread.
class DATACOURT_EXPORT CVLMValidatePasswordLineEdit : public Loomkit::CLineEdit
{
    Q_OBJECT
public:
    explicit CVLMValidatePasswordLineEdit(QWidget* pParent = nullptr);
    ~CVLMValidatePasswordLineEdit() override;

    // True shows the text as typed, false (the default) echoes bullets.
    void setNormalEcho(bool bNormal);

signals:
    void SignalTextChanged(const QString& strText);
};

} // namespace Datacourt
