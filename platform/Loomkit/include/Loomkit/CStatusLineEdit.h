// Line edit with a status mark at its right: setStatus(1) ok, (2) error,
// (0) none. The status is exposed as the dynamic property "status" ("none",
// "ok", "error") for the style sheet, and the object name of the mark
// follows it. GUI thread.
#pragma once
#include <Loomkit/CLineEdit.h>

class QAction;

namespace Loomkit {

class LOOMKIT_EXPORT CStatusLineEdit : public CLineEdit
{
    Q_OBJECT
public:
    enum Status
    {
        StatusNone = 0,
        StatusOk = 1,
        StatusError = 2
    };

    explicit CStatusLineEdit(QWidget* pParent = nullptr);

    // Unknown values are taken as StatusNone.
    void setStatus(int nStatus);
    int status() const;

private:
    QAction* m_pMark = nullptr;
    int m_nStatus = StatusNone;
};

} // namespace Loomkit
