// Frameless styled dialog: a title row (title text, close button; drag the
// row to move the dialog) above a content widget on which the caller builds
// its form (GetSetUpUiWidget). The close button rejects the dialog. Owns its
// child widgets; its size state (CWidgetSizeFactory) is its own. GUI thread only.
#pragma once
#include <Loomkit/CWidgetSizeFactory.h>
#include <Loomkit/LoomkitGlobal.h>
#include <QDialog>
#include <memory>

class QAbstractButton;
class QFrame;
class QVBoxLayout;

namespace Loomkit {

class LOOMKIT_EXPORT CBaseDialog : public QDialog, public CWidgetSizeFactory
{
    Q_OBJECT
public:
    explicit CBaseDialog(QWidget* pParent = nullptr);
    ~CBaseDialog() override;

    QWidget* GetSetUpUiWidget() const;
    void SetTitle(const QString& strTitle);
    QString GetTitle() const;
    void SetCloseBtnVisible(bool bVisible);
    QAbstractButton* GetCloseBtn() const;

    // Runs the dialog modally; a handler queued in CTestSeams runs it
    // without an event loop instead (see there).
    int exec() override;

protected:
    QFrame* GetTitleFrame() const;
    // The dialog's outer layout: title row, content, and whatever a subclass appends.
    QVBoxLayout* GetMainLayout() const;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    struct Private;
    std::unique_ptr<Private> m_pPrivate;
};

} // namespace Loomkit
