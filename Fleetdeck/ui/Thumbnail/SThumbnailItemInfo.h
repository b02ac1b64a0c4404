#pragma once
#include <QPixmap>

#include <string>

namespace Fleetdeck {

// The data of one thumbnail tile, built by the wall and copied into the tile.
struct SThumbnailItemInfo
{
    int iPosition = 0;         // cell on the current page, from 0
    unsigned int idDevice = 0; // the terminal's id in the screen-terminal registry
    std::string strName;       // the terminal's name, local code page
    QPixmap pixmapScreenShot;  // the last picture; empty until one arrives
    bool bOnline = false;
};

} // namespace Fleetdeck
