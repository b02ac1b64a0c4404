// Tip box of the editor: a CWarningDlg with the lower-case interface
// (setTitle, setText, setIcon, setCancelBtnVisible). exec() answers 1 on
// confirm. Recorded and answerable through CTestSeams. GUI thread only.
#pragma once
#include <Loomkit/CWarningDlg.h>

namespace Loomkit {

class LOOMKIT_EXPORT TipDialog : public CWarningDlg
{
    Q_OBJECT
public:
    explicit TipDialog(QWidget* pParent = nullptr);

    void setTitle(const QString& strTitle);
    void setText(const QString& strText);
    // Picture from a file or resource path (see getPicturePath).
    void setIcon(const QString& strPath);
    void setCancelBtnVisible(bool bVisible);
};

} // namespace Loomkit
