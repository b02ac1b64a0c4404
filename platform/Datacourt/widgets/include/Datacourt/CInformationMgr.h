#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Loomkit/CUiSingleton.h>

#include <QObject>

class QWidget;

namespace Datacourt {

// Passing notices ("toasts") at the lower right of the screen, shown with
// the toolkit's toast (which also records every text for tests). One per
// process (Loomkit::CUiSingleton<CInformationMgr>::Instance()); GUI thread.
class DATACOURT_EXPORT CInformationMgr : public QObject, public Loomkit::CUiSingleton<CInformationMgr>
{
    Q_OBJECT
public:
    CInformationMgr();
    ~CInformationMgr() override;

    // bShowCloseBtn adds a close button; bKeepOpen keeps the notice until it
    // is closed instead of hiding it after a few seconds. The login and
    // lock dialogs pass false, false.
    void ShowInformationAtScreenRightBottom(const QString& strText, QWidget* parent, bool bShowCloseBtn,
                                            bool bKeepOpen);
};

} // namespace Datacourt

// The instance lives in the library (see the .cpp), not in each program or
// plug-in that asks for it.
extern template class Loomkit::CUiSingleton<Datacourt::CInformationMgr>;
