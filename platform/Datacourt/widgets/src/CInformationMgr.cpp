#include "Datacourt/CInformationMgr.h"

#include <Loomkit/CInformationDlg.h>

// One definition of the instance for the whole process: a plug-in loaded at
// run time binds to this library's symbols, and the program that created
// the object and the plug-in find the same one.
template class Loomkit::CUiSingleton<Datacourt::CInformationMgr>;

namespace Datacourt {

CInformationMgr::CInformationMgr() = default;

CInformationMgr::~CInformationMgr() = default;

void CInformationMgr::ShowInformationAtScreenRightBottom(const QString& strText, QWidget* parent, bool bShowCloseBtn,
                                                         bool bKeepOpen)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, parent, bShowCloseBtn, bKeepOpen);
}

} // namespace Datacourt
