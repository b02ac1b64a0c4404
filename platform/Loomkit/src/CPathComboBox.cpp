#include <Loomkit/CPathComboBox.h>

#include <Loomkit/LoomkitFileDialog.h>

namespace Loomkit {

CPathComboBox::CPathComboBox(QWidget* pParent) : CComboBox(pParent)
{
    setEditable(false);
}

void CPathComboBox::SetFileMode(QFileDialog::FileMode eMode)
{
    m_eMode = eMode;
}

void CPathComboBox::SetTitle(const QString& strTitle)
{
    m_strTitle = strTitle;
}

void CPathComboBox::SetDirectory(const QString& strDirectory)
{
    m_strDirectory = strDirectory;
}

void CPathComboBox::SetNameFilter(const QString& strFilter)
{
    m_strFilter = strFilter;
}

QString CPathComboBox::GetPath() const
{
    return currentText();
}

void CPathComboBox::SetPath(const QString& strPath)
{
    if (strPath.isEmpty()) {
        clear();
        return;
    }
    if (count() == 0)
        addItem(strPath);
    else
        setItemText(0, strPath);
    setCurrentIndex(0);
    setToolTip(strPath);
}

void CPathComboBox::showPopup()
{
    const QString strStart = GetPath().isEmpty() ? m_strDirectory : GetPath();
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    // Callers still pass the older folder mode.
    const bool bFolder = m_eMode == QFileDialog::Directory || m_eMode == QFileDialog::DirectoryOnly;
    QT_WARNING_POP
    const QString strPath = bFolder ? GetExistingDirectory(this, m_strTitle, strStart)
                                    : GetOpenFileName(this, m_strTitle, strStart, m_strFilter);
    if (!strPath.isEmpty())
        SetPath(strPath);
}

} // namespace Loomkit
