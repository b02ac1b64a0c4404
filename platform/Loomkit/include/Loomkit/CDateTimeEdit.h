// Styled date-time editor with a calendar pop-up. Behaves as its Qt base, except that while it
// shows its special value text (a blank field) the calendar opens on the current month. Its look
// comes from the toolkit's style sheet (selector Loomkit--CDateTimeEdit). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QDateTimeEdit>

namespace Loomkit {

class LOOMKIT_EXPORT CDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit CDateTimeEdit(QWidget* pParent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
};

} // namespace Loomkit
