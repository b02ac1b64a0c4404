#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QObject>
#include <QPointer>

class QAbstractItemModel;

namespace Datacourt {

// Writes running numbers into one role of column 0 of a model (setData):
// row r gets start + r + 1, where start is the value given to UpdateNo.
// With automatic numbering on (the default) inserted, removed, moved or
// reset rows are renumbered from the first affected row on, so appending
// numbers only the new rows. The model is not owned. GUI thread.
class DATACOURT_EXPORT CModelNoAutoSet : public QObject
{
    Q_OBJECT
public:
    CModelNoAutoSet(QAbstractItemModel* pModel, int nRole, QObject* pParent = nullptr);
    ~CModelNoAutoSet() override;

    // Numbers every row, starting after nStart.
    void UpdateNo(int nStart);
    void EnableAutoSet(bool bEnable = true);
    bool IsAutoSetEnabled() const { return m_bAutoSet; }

private:
    void numberFrom(int nFirstRow);
    void fromAll();

    QPointer<QAbstractItemModel> m_pModel;
    const int m_nRole;
    int m_nStart = 0;
    bool m_bAutoSet = true;
};

} // namespace Datacourt
