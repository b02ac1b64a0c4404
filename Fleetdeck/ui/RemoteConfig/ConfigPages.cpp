/*
 * Looks a page key up in a fixed table of factory functions and calls the one found, so adding a
 * page takes one table entry and the include of its class.
 */
#include "ConfigPages.h"

#include "CBaseConfigWidget.h"
#include "LogoConfigDlg.h"
#include "PasswordConfigDialog.h"
#include "SafeConfigDlg.h"
#include "TerminalDebugConfigDlg.h"
#include "TimeAdjustConfigDlg.h"
#include "TimeLocConfigDialog.h"
#include "ui/Configuration/ChannelConfigDlg.h"

#include <map>

namespace Fleetdeck {

namespace {

using PageFactory = CBaseConfigWidget* (*)(const int& deviceId, QWidget* pParent);

// A constructor has no address to store, so each instantiation wraps one in a plain function with
// the signature the table needs.
template<class Page>
CBaseConfigWidget* make(const int& deviceId, QWidget* pParent)
{
    return new Page(deviceId, pParent);
}

// One line per page: its key and its class.
const std::map<int, PageFactory>& pageTable()
{
    // Built on the first call and reused afterwards; keys may have gaps, as between 5 and 100.
    static const std::map<int, PageFactory> mapPages = {
        {0, make<PasswordConfigDialog>}, {1, make<TimeLocConfigDialog>}, {2, make<SafeConfigDlg>},
        {3, make<LogoConfigDlg>},        {4, make<TimeAdjustConfigDlg>}, {5, make<TerminalDebugConfigDlg>},
        {100, make<ChannelConfigDlg>},
    };
    return mapPages;
}

} // namespace

CBaseConfigWidget* createConfigPage(int iKey, const int& deviceId, QWidget* pParent)
{
    const auto it = pageTable().find(iKey);
    return it == pageTable().end() ? nullptr : it->second(deviceId, pParent);
}

} // namespace Fleetdeck
