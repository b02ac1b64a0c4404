// Tree view with its own filter proxy (CMutilColumnFilterProxyModel) over a
// source model: StartFilterByCustomStr shows rows whose text contains the
// string (case-insensitive, any column; parents of matches stay) and expands
// the result; ResetFilterModel shows everything again. GUI thread.
#pragma once
#include <Loomkit/CTreeView.h>

namespace Loomkit {

class CMutilColumnFilterProxyModel;

class LOOMKIT_EXPORT CFilterTreeView : public CTreeView
{
    Q_OBJECT
public:
    explicit CFilterTreeView(QWidget* pParent = nullptr);

    // The source model is not owned.
    void SetSourceModel(QAbstractItemModel* pModel);
    QAbstractItemModel* GetSourceModel() const;
    CMutilColumnFilterProxyModel* GetFilterModel() const;
    // The source index behind a view index.
    QModelIndex MapToSource(const QModelIndex& index) const;

public slots:
    void StartFilterByCustomStr(const QString& strFilter);
    void ResetFilterModel();

private:
    CMutilColumnFilterProxyModel* m_pFilterModel = nullptr;
};

} // namespace Loomkit
