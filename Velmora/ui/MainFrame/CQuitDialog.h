#pragma once
#include <Loomkit/CBaseDialogWithBottom.h>

namespace Velmora {

// "Are you sure you want to exit?": the question the main window asks
// before quitting when no release or terminal upgrade is running. exec()
// answers 1 on confirm; cancel and the close button answer 0.
// GUI thread only; built on the stack for one question.
class CQuitDialog : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit CQuitDialog(QWidget* parent = nullptr);
    ~CQuitDialog() override;
};

} // namespace Velmora
