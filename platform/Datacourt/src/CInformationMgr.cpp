/*
 * Passes a text on to Loomkit's dialog, so callers in this library need not include its header;
 * nothing is kept between calls.
 */
#include "Datacourt/CInformationMgr.h"

#include <Loomkit/CInformationDlg.h>

namespace Datacourt {

CInformationMgr::CInformationMgr() = default;

CInformationMgr::~CInformationMgr() = default;

void CInformationMgr::ShowInformationAtScreenRightBottom(const QString& strText, QWidget* parent, bool bShowCloseBtn,
                                                         bool bKeepOpen)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, parent, bShowCloseBtn, bKeepOpen);
}

} // namespace Datacourt
