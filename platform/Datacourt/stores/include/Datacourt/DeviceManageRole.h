#pragma once

namespace Datacourt {

// Roles of a row of ScreenDeviceManageModel and HologramDeviceManageModel
// (Qt::UserRole is 256). Besides these: Qt::DisplayRole the name,
// Qt::CheckStateRole the row's check state.
namespace DeviceManageRole {
enum : int
{
    RowNumber = 257,      // running number (int), written by CModelNoAutoSet
    DeviceId = 258,       // the registry's id (unsigned)
    Name = 259,           // QString
    Ip = 260,             // address
    NetStateIcon = 261,   // QPixmap: online or offline dot
    SerialNo = 268,       //
    NetStateWord = 273,   // "online" or "offline" (for filters)
    NetStateText = 274,   // "Online" / "Offline", translated
    NetStateColor = 275,  // QColor of the net state text
    TypeText = 286,       // "Screen Terminal" / "Hologram Device", translated
    Category = 296,       // DeviceCategory::Type (int)
    CheckText = 297,      // "" (text of the check-box column)
    ModifyPixmap = 306,   // QPixmap of the row's modify icon
    DetailPixmap = 307,   // QPixmap of the row's details icon
    Operator = 340,       // who last updated the content (hologram devices)
    UpdateTime = 341,     // "yyyy-MM-dd hh:mm:ss"; "2001-01-01 12:00:00" when never updated
    WorkStateText = 342,  // "Normal" / "Abnormal", translated
    WorkStateColor = 345, // QColor of the work state text
    WorkStateFont = 346,  // QFont; underlined while abnormal (a click shows the alarm)
    PassThrough = 361,    // bool online, handed through in every column
    ModifyTip = 466,      // tool tip of the modify icon
    DetailTip = 467       // tool tip of the details icon
};
} // namespace DeviceManageRole

} // namespace Datacourt
