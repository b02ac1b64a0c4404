#pragma once

namespace Velmora {

class CProgramMultiPageWidget;

// Makes the program cards the browser's thumbnail mode: a card wall and its
// delegate (owned by the browser's widget tree), the wall's view showing the
// browser's page model, the cards' operations relayed as the browser's own
// signals (preview opens the browser's preview), and the page model's
// changes keeping "Select All" in step. Once per browser; a browser that
// already has a thumbnail view is left as it is. GUI thread only.
void InstallProgramCards(CProgramMultiPageWidget* pBrowser);

} // namespace Velmora
