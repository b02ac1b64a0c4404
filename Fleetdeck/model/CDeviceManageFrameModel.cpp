/*
 * Shows the devices of both registries as a nine-column table whose cells are answered from one
 * single-column source model through a static role table. The constructor sets up columns, headers
 * and mappings before it attaches the source, and the destructor detaches it again. Row changes
 * come back as dataChanged, which is narrowed to a check-box signal, while registry notices are
 * relayed from signal to signal. The static operations do not touch the rows: they turn a key or a
 * record's category into a registry and work there, and the table follows through the source
 * model.
 */
#include "CDeviceManageFrameModel.h"

#include "CDeviceManageModel.h"
#include "model/DeviceRegistries.h"

#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CheckTableSetup.h>
#include <Datacourt/DeviceCategory.h>
#include <Datacourt/DeviceManageRole.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CItemDataRole.h>

namespace Fleetdeck {

namespace {

namespace Role = Datacourt::DeviceManageRole;

// The headers of columns 1 to 8 (column 0 shows a check box).
const char* const kHeaders[] = {
    QT_TRANSLATE_NOOP("Fleetdeck::CDeviceManageFrameModel", "No"),
    QT_TRANSLATE_NOOP("Fleetdeck::CDeviceManageFrameModel", "Device Name"),
    QT_TRANSLATE_NOOP("Fleetdeck::CDeviceManageFrameModel", "Type"),
    QT_TRANSLATE_NOOP("Fleetdeck::CDeviceManageFrameModel", "Net Status"),
    QT_TRANSLATE_NOOP("Fleetdeck::CDeviceManageFrameModel", "Serial No."),
    QT_TRANSLATE_NOOP("Fleetdeck::CDeviceManageFrameModel", "Work Status"),
    QT_TRANSLATE_NOOP("Fleetdeck::CDeviceManageFrameModel", "IP"),
    QT_TRANSLATE_NOOP("Fleetdeck::CDeviceManageFrameModel", "Operation"),
};

// The net-state word ("online" / "offline") that the page's filters read.
constexpr int kNetStateWordRole = Qt::UserRole + 140; // 396

// Cell roles of this model -> roles of the source's column 0. Every column
// also hands the online flag (role 361) through.
const Datacourt::SCellMapping kMappings[] = {
    {0, Qt::DisplayRole, Role::CheckText},
    {1, Qt::DisplayRole, Role::RowNumber},
    {2, Qt::DisplayRole, Role::Name},
    {3, Qt::DisplayRole, Role::TypeText},
    {4, Qt::DisplayRole, Role::NetStateText},
    {4, kNetStateWordRole, Role::NetStateWord},
    {4, Qt::DecorationRole, Role::NetStateIcon},
    {4, Qt::ForegroundRole, Role::NetStateColor},
    {5, Qt::DisplayRole, Role::SerialNo},
    {6, Qt::DisplayRole, Role::WorkStateText},
    {6, Qt::FontRole, Role::WorkStateFont},
    {6, Qt::ForegroundRole, Role::WorkStateColor},
    {7, Qt::DisplayRole, Role::Ip},
    {8, Loomkit::ItemEditRole, Role::ModifyPixmap},
    {8, Loomkit::ItemPreviewRole, Role::DetailPixmap},
    {8, Role::ModifyTip, Role::ModifyTip},
    {8, Role::DetailTip, Role::DetailTip},
};

Datacourt::CHologramDeviceManager* holograms()
{
    return Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance();
}

// The device a key names, with its registry; null for an unknown category
// or id (logged).
std::shared_ptr<Datacourt::CBaseDevice> findDevice(const DeviceKey& key, Datacourt::CBaseDeviceManager** ppRegistry)
{
    std::shared_ptr<Datacourt::CBaseDevice> pDevice;
    // Ids are looked up only inside the registry of the key's category, so {1, 5} and {2, 5} name
    // different devices.
    switch (key.iCategory) {
    case Datacourt::DeviceCategory::ScreenDevice:
        *ppRegistry = screens();
        pDevice = screens()->findDeviceByID(key.iDeviceId);
        break;
    case Datacourt::DeviceCategory::HologramDevice:
        *ppRegistry = holograms();
        pDevice = holograms()->findDeviceByID(key.iDeviceId);
        break;
    // Leaves *ppRegistry as it was, whereas an unknown id returns null with it already set;
    // callers therefore test the device, not the registry.
    default: KEEL_LOG_ERROR("Device key refused: category %d is no registry.", key.iCategory); return nullptr;
    }
    if (!pDevice)
        KEEL_LOG_ERROR("Device %d of category %d not found.", key.iDeviceId, key.iCategory);
    return pDevice;
}

} // namespace

CDeviceManageFrameModel::CDeviceManageFrameModel(QObject* pParent) : Loomkit::CCombination_Model(pParent)
{
    registerDeviceKeyMetaType();
    insertColumns(0, ColumnCount);
    setUpHeader();
    setUpMappings();
    // The source is both a QObject child and held by the shared pointer. The pointer goes first,
    // as a member, and the dying child leaves its parent's list, so it is freed once.
    m_pSourceModel = std::make_shared<CDeviceManageModel>(std::make_pair(true, true), this);
    if (m_pSourceModel) {
        AddModel(m_pSourceModel.get());
        connect(m_pSourceModel.get(), &CDeviceManageModel::signalDeviceManagerOutEvent, this,
                &CDeviceManageFrameModel::signalDeviceManagerOutEvent);
    }
    // Listening to its own signal brings check changes from a view, from applySelectionChecks and
    // from the source to one place.
    connect(this, &QAbstractItemModel::dataChanged, this, &CDeviceManageFrameModel::onDataChanged);
}

CDeviceManageFrameModel::~CDeviceManageFrameModel()
{
    // AddModel was given a raw pointer, so the source is detached while it still lives;
    // m_pSourceModel is released only after this body.
    if (m_pSourceModel)
        RemoveModel(m_pSourceModel.get());
}

void CDeviceManageFrameModel::setUpHeader()
{
    // The class name equals the translation context written in kHeaders, so renaming the class
    // means changing those strings too.
    Datacourt::setCheckTableHeader(*this, staticMetaObject.className(), kHeaders);
}

void CDeviceManageFrameModel::setUpMappings()
{
    Datacourt::addCellMappings(*this, kMappings, ColumnCount);
}

// The range is judged by its top-left cell: (2, 0) to (2, 8) is announced for row 2, one that
// starts in column 4 is dropped.
void CDeviceManageFrameModel::onDataChanged(const QModelIndex& topLeft, const QModelIndex&)
{
    if (!topLeft.isValid() || topLeft.column() != ColumnCheck)
        return;
    // The state is read back from the cell, so a rename repeats the present state and listeners
    // must accept a signal without a toggle.
    const bool bChecked = topLeft.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    emit signalIndexCheckBoxStateChanged(topLeft, bChecked);
}

bool CDeviceManageFrameModel::getDeviceKey(const QModelIndex& index, DeviceKey& key)
{
    if (!index.isValid())
        return false;
    const QModelIndex cell = index.sibling(index.row(), ColumnCheck);
    if (!cell.isValid())
        return false;
    // A cell without these values gives 0 for both, and findDevice then refuses category 0. On a
    // false return the key keeps its former content.
    key.iDeviceId = cell.data(Role::DeviceId).toInt();
    key.iCategory = cell.data(Role::Category).toInt();
    return true;
}

bool CDeviceManageFrameModel::getDeviceParamByKey(Datacourt::DeviceParam& param, const DeviceKey& key)
{
    Datacourt::CBaseDeviceManager* pRegistry = nullptr;
    const std::shared_ptr<Datacourt::CBaseDevice> pDevice = findDevice(key, &pRegistry);
    if (!pDevice)
        return false;
    param = pDevice->getDeviceParam();
    return true;
}

bool CDeviceManageFrameModel::getDeviceParamByIndex(Datacourt::DeviceParam& param, const QModelIndex& index)
{
    DeviceKey key;
    return getDeviceKey(index, key) && getDeviceParamByKey(param, key);
}

bool CDeviceManageFrameModel::addDeviceByParam(const Datacourt::DeviceParam& param)
{
    std::shared_ptr<Datacourt::CBaseDevice> pDevice;
    switch (param.nCategory) {
    case Datacourt::DeviceCategory::ScreenDevice: pDevice = screens()->createDevice(param.strName, param); break;
    case Datacourt::DeviceCategory::HologramDevice: pDevice = holograms()->createDevice(param.strName, param); break;
    default: KEEL_LOG_ERROR("Device not added: category %d is no registry.", param.nCategory); return false;
    }
    if (!pDevice)
        KEEL_LOG_ERROR("Device \"%s\" not added: the registry refused it.", param.strName.c_str());
    return pDevice != nullptr;
}

bool CDeviceManageFrameModel::deleteDeviceByKey(const DeviceKey& key, std::string& strName)
{
    Datacourt::CBaseDeviceManager* pRegistry = nullptr;
    const std::shared_ptr<Datacourt::CBaseDevice> pDevice = findDevice(key, &pRegistry);
    if (!pDevice)
        return false;
    // Filled before the registry decides, so strName is set even when deleteDevice answers false;
    // an unknown key leaves it untouched.
    strName = pDevice->getName();
    return pRegistry->deleteDevice(key.iDeviceId);
}

bool CDeviceManageFrameModel::modifyDeviceByKey(const DeviceKey& key, const Datacourt::DeviceParam& param)
{
    Datacourt::CBaseDeviceManager* pRegistry = nullptr;
    const std::shared_ptr<Datacourt::CBaseDevice> pDevice = findDevice(key, &pRegistry);
    if (!pDevice)
        return false;
    const Datacourt::DeviceParam current = pDevice->getDeviceParam();
    // A terminal that registered by itself has an account but no entered
    // device ID; the account is its id then.
    const auto idOf = [](const Datacourt::DeviceParam& p) {
        return p.strDeviceId.empty() ? p.strDevAccount : p.strDeviceId;
    };
    // Compares effective ids, so an empty device ID with account "A1" and a new device ID "A1"
    // count as equal and the session stays, while "B2" ends it. The logout has to precede
    // modifyDevice, while the device still holds the old record.
    if (idOf(param) != idOf(current) || param.strKey != current.strKey)
        pDevice->logout();
    return pRegistry->modifyDevice(key.iDeviceId, param, true);
}

void CDeviceManageFrameModel::applySelectionChecks(const QItemSelection& selected, const QItemSelection& deselected)
{
    const auto check = [this](const QItemSelection& selection, Qt::CheckState eState) {
        for (const QModelIndex& index : selection.indexes()) {
            // A fully selected row yields nine indexes, and the column test leaves one write for
            // it. Indexes of a proxy are skipped silently, so callers map the selection to this
            // model first.
            if (index.column() == ColumnCheck && index.model() == this)
                setData(index, eState, Qt::CheckStateRole);
        }
    };
    // These writes raise signalIndexCheckBoxStateChanged during the call; a listener that changes
    // the selection must be disconnected or blocked meanwhile.
    check(selected, Qt::Checked);
    check(deselected, Qt::Unchecked);
}

} // namespace Fleetdeck
