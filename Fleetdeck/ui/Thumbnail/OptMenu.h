#pragma once
#include <QMetaType>

namespace Fleetdeck {

// The action of a thumbnail tile's button, carried by signalOptClicked.
namespace OptMenu {
enum Type : int
{
    ShowDetail = 0,
    Edit = 1,
    Refresh = 2
};
} // namespace OptMenu

} // namespace Fleetdeck

Q_DECLARE_METATYPE(Fleetdeck::OptMenu::Type)
