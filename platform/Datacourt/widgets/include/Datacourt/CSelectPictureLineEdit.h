#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QLineEdit>

class QToolButton;

namespace Datacourt {

// A read-only field that shows the name of a chosen file (a picture, an
// icon, an audio prompt) with two buttons inside its right edge: select,
// which emits signalSelect() for the owner to open its chooser, and clear,
// which empties the field and emits signalClear(). The clear button shows
// only while the field holds a text and clearing is allowed
// (setClearVisible). GUI thread.
class DATACOURT_EXPORT CSelectPictureLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CSelectPictureLineEdit(QWidget* pParent = nullptr);
    ~CSelectPictureLineEdit() override;

    // Whether the clear button may show at all (true at start).
    void setClearVisible(bool bVisible);
    // Shows the clear button exactly when allowed and the field is not empty;
    // runs on every text change.
    void updateClearBtnVisible();

    QToolButton* selectButton() const { return m_pSelectBtn; }
    QToolButton* clearButton() const { return m_pClearBtn; }

signals:
    void signalSelect();
    void signalClear();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void placeButtons();

    QToolButton* m_pSelectBtn = nullptr;
    QToolButton* m_pClearBtn = nullptr;
    bool m_bClearAllowed = true;
};

} // namespace Datacourt
