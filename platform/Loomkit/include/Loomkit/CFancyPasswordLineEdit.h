// Password edit with an eye button at the right that shows or hides the
// text; no copy or drag of the text. GUI thread.
#pragma once
#include <Loomkit/CFancyLineEdit.h>

namespace Loomkit {

class LOOMKIT_EXPORT CFancyPasswordLineEdit : public CFancyLineEdit
{
    Q_OBJECT
public:
    explicit CFancyPasswordLineEdit(QWidget* pParent = nullptr);
    void SetPlainTextVisible(bool bVisible);

private:
    void UpdateEye();
};

} // namespace Loomkit
