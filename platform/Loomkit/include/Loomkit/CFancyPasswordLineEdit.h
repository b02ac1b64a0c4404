// Password edit with side buttons: password echo, no copy, paste by drag or
// input method. The caller decides what the right button does; with
// SetPlainTextToggleEnabled(true) it becomes the toolkit's eye button that
// shows or hides the text. GUI thread.
#pragma once
#include <Loomkit/CFancyLineEdit.h>

namespace Loomkit {

class LOOMKIT_EXPORT CFancyPasswordLineEdit : public CFancyLineEdit
{
    Q_OBJECT
public:
    explicit CFancyPasswordLineEdit(QWidget* pParent = nullptr);

    void SetPlainTextToggleEnabled(bool bEnabled);
    void SetPlainTextVisible(bool bVisible);

private:
    void UpdateEye();
    bool m_bToggle = false;
};

} // namespace Loomkit
