/*
 * A non-editable combo box used as a path field: opening its popup runs a file or folder dialog
 * instead of showing a list. The path is kept as the text of item 0, which SetPath rewrites and
 * GetPath reads back as the current text. An empty dialog result leaves it as it was. Painting
 * shortens the shown text in the middle, so both ends of a long path stay readable.
 */
#include <Loomkit/CPathComboBox.h>

#include <Loomkit/LoomkitFileDialog.h>

#include <QStyleOptionComboBox>
#include <QStylePainter>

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
    // Item 0 is reused, so a new path replaces the old one instead of adding an entry.
    if (count() == 0)
        addItem(strPath);
    else
        setItemText(0, strPath);
    setCurrentIndex(0);
    setToolTip(strPath);
}

void CPathComboBox::showPopup()
{
    // The dialog starts at the path already held, or at the preset directory while there is none.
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

QString CPathComboBox::ShownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The label is drawn one pixel in from each side of the field.
    const QRect rectField = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, rectField.width() - 2);
}

void CPathComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Only this local option gets the shortened text; the item, and so GetPath, keeps the whole
    // path.
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace Loomkit
