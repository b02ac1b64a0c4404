// Styled progress bar. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CProgressBar). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QProgressBar>

namespace Loomkit {

class LOOMKIT_EXPORT CProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit CProgressBar(QWidget* pParent = nullptr);
};

} // namespace Loomkit
