/*
 * Shows the registry's terminals as one checkable column. The constructor maps roles of the
 * sub-model onto the roles the page and its filter read, and the two check methods then walk the
 * rows of this model rather than those of a view. A checked terminal that the online filter hides
 * is therefore still cleared or returned.
 */
#include "CReleaseDeviceModel.h"

#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DeviceManageRole.h>
#include <Datacourt/ScreenDeviceManageModel.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CItemDataRole.h>

namespace Dispatchly {

namespace Role = Datacourt::DeviceManageRole;

CReleaseDeviceModel::CReleaseDeviceModel(QObject* pParent) : Loomkit::CCombination_Model(pParent)
{
    SetColumnCount(1);
    setHeaderData(0, Qt::Horizontal, int(Qt::Unchecked), Qt::CheckStateRole);
    setHeaderData(0, Qt::Horizontal, true, Loomkit::HeaderCheckableRole);
    setHeaderData(0, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    setHeaderData(0, Qt::Horizontal, tr("All"), Qt::DisplayRole);
    AddMapping(0, Qt::DisplayRole, 0, Role::Name);
    AddMapping(0, Qt::DecorationRole, 0, Role::NetStateWord);
    AddMapping(0, Loomkit::ItemPassThroughRole, 0, Role::PassThrough);

    m_pDeviceModel =
        new Datacourt::ScreenDeviceManageModel(Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance(), this);
    AddModel(m_pDeviceModel);
    connect(m_pDeviceModel, &Datacourt::ScreenDeviceManageModel::signalDeviceManagerOutEvent, this,
            &CReleaseDeviceModel::signalDeviceManagerOutEvent);
}

CReleaseDeviceModel::~CReleaseDeviceModel() = default;

void CReleaseDeviceModel::clearChecks()
{
    // The header's own check state is not touched here; setReleaseMode resets it separately, right
    // after this call.
    for (int nRow = 0; nRow < rowCount(); ++nRow)
        setData(index(nRow, 0), int(Qt::Unchecked), Qt::CheckStateRole);
}

std::vector<ovixhub::ID> CReleaseDeviceModel::checkedDeviceIds() const
{
    std::vector<ovixhub::ID> vecIds;
    for (int nRow = 0; nRow < rowCount(); ++nRow) {
        const QModelIndex item = index(nRow, 0);
        // A row without check data gives an invalid QVariant, whose toInt is 0, the value of
        // Qt::Unchecked, so it is skipped.
        if (item.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            vecIds.push_back(item.data(Role::DeviceId).toUInt());
    }
    return vecIds;
}

} // namespace Dispatchly
