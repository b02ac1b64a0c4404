// Filter of the device list: the toolkit's name filter and an update-time
// range. With the time filter on, a row passes when its time (the time
// column's ThreeDimDeviceModel::UpdateTimeRole, "yyyy-MM-dd hh:mm:ss")
// lies strictly between the begin and the end (compared as texts), or when
// the device was never updated (an empty time) and such devices are
// included (the default); a null end stands for the current time at each
// test. setTimeRange, setNeverUpdatedIncluded and setTimeFilter only store;
// the owner re-filters.
//
// Over a ThreeDimDeviceModel, the filter decides what the ticks act on:
// tickedIds are the ticked devices among the rows it leaves, in its order,
// and its header box stands for those rows (checked when all of them are
// ticked, partly when some are; setting it ticks or unticks all of them).
// A ticked device it hides keeps its tick for when it is shown again.
// The ticked devices among its rows are kept as ticks and rows change (and
// counted anew after a reset or a new order), so that the header box and a
// registry event read no row when nothing is ticked. GUI thread.
#pragma once
#include "DeviceId.h"

#include <Loomkit/CMutilColumnFilterProxyModel.h>

#include <QDateTime>
#include <QSet>
#include <QVector>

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

    // The ticked devices of the rows the filter leaves, in the rows' order.
    QVector<ID> tickedIds() const;
    // Their number, as kept.
    int tickedCount() const { return m_tickedShown.size(); }

    QVariant headerData(int nSection, Qt::Orientation eOrientation, int nRole = Qt::DisplayRole) const override;
    bool setHeaderData(int nSection, Qt::Orientation eOrientation, const QVariant& value,
                       int nRole = Qt::EditRole) override;

protected:
    bool filterAcceptsRow(int nSourceRow, const QModelIndex& sourceParent) const override;

private:
    // Notes the ticks of rows (column 0 of this model) in m_tickedShown.
    void keepTicksOfRows(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void recountTicks();

    QSet<ID> m_tickedShown;
    QDateTime m_begin;
    QDateTime m_end;
    bool m_bTimeFilter = false;
    int m_nTimeColumn = -1;
    bool m_bNeverUpdatedIncluded = true;
};

} // namespace Tapsuite
