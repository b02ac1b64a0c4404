// Styled table widget with helpers for simple text tables and the header
// check box (SignalHeaderCheckStateChanged, toggled by clicking section 0
// once SetHeaderCheckable(true)). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QTableWidget>

namespace Loomkit {

class LOOMKIT_EXPORT CTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    explicit CTableWidget(QWidget* pParent = nullptr);

    void SetColumnCount(int nColumns);
    void SetHeaderLabel(const QStringList& listLabels);
    // Appends a row with one text per column; answers its row number.
    int AddBottomLevelItem(const QStringList& listTexts);
    // Sets a cell's text and tool tip (creating the item when missing).
    void SetTextToolTip(int nRow, int nColumn, const QString& strText, const QString& strToolTip);
    void SetHeaderCheckable(bool bCheckable);
    Qt::CheckState GetHeaderCheckState() const;

signals:
    void SignalHeaderCheckStateChanged(Qt::CheckState eState);

private:
    bool m_bHeaderCheckable = false;
    Qt::CheckState m_eHeaderState = Qt::Unchecked;
};

} // namespace Loomkit
