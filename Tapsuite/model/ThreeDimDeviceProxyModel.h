// Filter of the device list: the toolkit's name filter and an update-time
// range. With the time filter on, a row passes when its time (the time
// column's ThreeDimDeviceModel::UpdateTimeRole, "yyyy-MM-dd hh:mm:ss")
// lies strictly between the begin and the end (compared as texts), or when
// the device was never updated (an empty time) and such devices are
// included (the default); a null end stands for the current time at each
// test. setTimeRange, setNeverUpdatedIncluded and setTimeFilter only store;
// the owner re-filters. Selections travel from the
// view through onMultiItemSelectionClickedProxToSource and
// onCheckBoxStateFromView (Checked: every shown row) to the source as
// signalMultItemSelectionToSource. GUI thread.
#pragma once
#include <Loomkit/CMutilColumnFilterProxyModel.h>

#include <QDateTime>
#include <QItemSelection>

namespace Tapsuite {

class ThreeDimDeviceProxyModel : public Loomkit::CMutilColumnFilterProxyModel
{
    Q_OBJECT
public:
    explicit ThreeDimDeviceProxyModel(QObject* pParent = nullptr);

    void setTimeRange(const QDateTime& begin, const QDateTime& end);
    void setTimeFilter(bool bEnabled, int nColumn);
    void setNeverUpdatedIncluded(bool bIncluded) { m_bNeverUpdatedIncluded = bIncluded; }
    bool neverUpdatedIncluded() const { return m_bNeverUpdatedIncluded; }
    // Re-filters every row with the stored settings.
    void refilter() { invalidateFilter(); }

public slots:
    void onMultiItemSelectionClickedProxToSource(const QItemSelection& inputSelection);
    void onCheckBoxStateFromView(Qt::CheckState inputState);

signals:
    void signalMultItemSelectionToSource(QItemSelection outSelection);

protected:
    bool filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const override;

private:
    QDateTime m_begin;
    QDateTime m_end;
    bool m_bTimeFilter = false;
    int m_nTimeColumn = -1;
    bool m_bNeverUpdatedIncluded = true;
};

} // namespace Tapsuite
