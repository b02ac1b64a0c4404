// Path field: a combo box that opens a file or folder dialog instead of a
// list. The chosen path becomes the current text (currentTextChanged is
// emitted); a cancelled dialog changes nothing. The dialog honours
// CTestSeams::setNextFileName. A path wider than the field is shown with
// its middle elided, so its start and its last folder stay readable; the
// tool tip holds it whole. GUI thread.
#pragma once
#include <Loomkit/CComboBox.h>
#include <QFileDialog>

namespace Loomkit {

class LOOMKIT_EXPORT CPathComboBox : public CComboBox
{
    Q_OBJECT
public:
    explicit CPathComboBox(QWidget* pParent = nullptr);

    // QFileDialog::Directory (or DirectoryOnly) chooses folders; anything else an existing file.
    void SetFileMode(QFileDialog::FileMode eMode);
    void SetTitle(const QString& strTitle);
    void SetDirectory(const QString& strDirectory);
    void SetNameFilter(const QString& strFilter);
    QString GetPath() const;
    void SetPath(const QString& strPath);

    void showPopup() override;
    // The current path as the field shows it.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QFileDialog::FileMode m_eMode = QFileDialog::ExistingFile;
    QString m_strTitle;
    QString m_strDirectory;
    QString m_strFilter;
};

} // namespace Loomkit
